/*
 * Encodes made-up screenshots as PNG and checks what comes out. Each image from screen_like goes
 * through encode_image with false and through encode_shown_png, and decodes_to compares the
 * decoded result with the source. A second test compares the opening bytes of a small PNG with a
 * fixed list.
 */
#include <gtest/gtest.h>

#include "capture/image_ops.h"
#include "test_images.h"

namespace plavo_lib::capture {
namespace {

// Screen-like content: flat areas, sharp edges and a noisy block, across sizes that split
// into uneven strips.
Image screen_like(std::uint32_t width, std::uint32_t height) {
  plavo_lib::capture::Pixels pixels(std::size_t{width} * height * 4, 0);
  const Image noise = testing::noise_image(width, height, width ^ height);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = pixels.data() + (std::size_t{y} * width + x) * 4;
      if (x > width / 2 && y > height / 2) {
        std::copy_n(noise->pixels.data() + (std::size_t{y} * width + x) * 4, 4, p);
      } else {
        // Integer division makes cells 3 pixels wide and 5 high: in the top rows x 0 to 2 give 0
        // and are ink, x 21 gives 7 and is ink again.
        const bool ink = (x / 3 + y / 5) % 7 == 0;
        p[0] = ink ? 20 : 240, p[1] = ink ? 20 : 240, p[2] = ink ? 30 : std::uint8_t(200 + y % 40), p[3] = 255;
      }
    }
  return make_image(width, height, std::move(pixels));
}

TEST(EncodePng, ScreenContentRoundTripsAcrossSizes) {
  for (const auto& [w, h] : {std::pair{1u, 1000u}, {1000u, 1u}, {17u, 129u}, {3840u, 2160u}, {1366u, 769u}}) {
    const Image source = screen_like(w, h);
    for (const auto& png : {encode_image(source, false), encode_shown_png(source)})
      ASSERT_TRUE(testing::decodes_to(png, source)) << w << "x" << h;
  }
}

TEST(EncodePng, WritesAnRgba8Header) {
  auto png = encode_image(screen_like(5, 4), false);
  ASSERT_TRUE(png.has_value());
  // 29 bytes are the 8 of the signature, 4 of length, 4 of chunk name and the 13 of IHDR data; the
  // checksum behind them is left out.
  const std::vector<std::uint8_t> head(png->begin(), png->begin() + 29);
  const std::uint8_t want[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0,    0,   0,   5,   0,    0,    0,    4,    8, 6, 0, 0,  0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), std::begin(want)));
}

}  // namespace
}  // namespace plavo_lib::capture
