/*
 * Checks the rule that calls an image photographic when more than a fifth of its sampled pixels
 * have distinct colours. Generated images set the ratio exactly: the first test probes the
 * threshold, the second the spacing of the samples.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "output/photo_test.h"

namespace {

using plavo_lib::capture::RgbaImage;
using plavo_lib::output::looks_photographic;

// The callback gets the running pixel index, row by row. Its value is copied in native byte order,
// so on a little-endian machine 0xff0000ff is opaque red.
RgbaImage filled(std::uint32_t width, std::uint32_t height, std::uint32_t (*colour)(std::uint64_t index)) {
  RgbaImage image{width, height, plavo_lib::capture::Pixels(std::size_t{width} * height * 4)};
  for (std::uint64_t i = 0; i < std::uint64_t{width} * height; ++i) {
    const std::uint32_t c = colour(i);
    std::memcpy(image.pixels.data() + i * 4, &c, 4);
  }
  return image;
}

TEST(LooksPhotographic, RatioOfDistinctSampledColours) {
  struct Case {
    const char* what;
    RgbaImage image;
    bool photographic;
  };
  // One colour in four pixels is a quarter and passes; one in five is exactly a fifth and does
  // not. The gradient multiplies by an odd number, so no two pixels share a 32-bit value.
  const Case cases[] = {
      {"no pixels", filled(0, 7, [](std::uint64_t) { return 0u; }), false},
      {"one pixel", filled(1, 1, [](std::uint64_t) { return 0xff0000ffu; }), true},
      {"four pixels of one colour", filled(2, 2, [](std::uint64_t) { return 0xff0000ffu; }), true},
      {"five pixels of one colour: exactly a fifth", filled(5, 1, [](std::uint64_t) { return 0xff0000ffu; }), false},
      {"ten pixels, three colours", filled(10, 1, [](std::uint64_t i) { return std::uint32_t(i % 3); }), true},
      {"ten pixels, two colours: exactly a fifth", filled(10, 1, [](std::uint64_t i) { return std::uint32_t(i % 2); }),
       false},
      {"alpha alone tells pixels apart", filled(10, 1, [](std::uint64_t i) { return std::uint32_t(i % 3) << 24; }), true},
      {"gradient", filled(640, 480, [](std::uint64_t i) { return std::uint32_t(i * 2654435761u); }), true},
      {"screen of text on a background",
       filled(1920, 1080, [](std::uint64_t i) { return i % 97 < 5 ? 0xff000000u : 0xffeeeeeeu; }), false},
  };
  for (const auto& c : cases) EXPECT_EQ(looks_photographic(c.image), c.photographic) << c.what;
}

// In the second image about half of the 106667 samples are odd and distinct, far above a fifth.
TEST(LooksPhotographic, LooksOnlyAtEvenlySpacedSamples) {
  // 320000 pixels give a step of 2: every sampled (even) pixel is white, every other one distinct.
  EXPECT_FALSE(looks_photographic(
      filled(800, 400, [](std::uint64_t i) { return i % 2 == 0 ? 0xffffffffu : std::uint32_t(i); })));
  // 320001 pixels give a step of 3: the odd pixels are now among the samples.
  EXPECT_TRUE(looks_photographic(
      filled(320001, 1, [](std::uint64_t i) { return i % 2 == 0 ? 0xffffffffu : std::uint32_t(i); })));
}

}  // namespace
