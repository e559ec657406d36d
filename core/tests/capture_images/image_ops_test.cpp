/*
 * Tests cropping, encoding, resizing and the pixel buffer type on generated images. Crops and PNG
 * round trips must match byte for byte, while JPEG and most resize colours are compared within a
 * small tolerance. The resize tests work out their expected values themselves, up to a full
 * Lanczos3 sum for each target pixel. Failures are expected as error values, and the operations
 * must leave their input as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "capture/image_ops.h"
#include "test_images.h"

namespace plavo_lib::capture {
namespace {

using testing::flat_image;
using testing::noise_image;

TEST(ImageError, TextsAndNames) {
  struct Case {
    ImageError error;
    std::string_view text, name;
  };
  for (const Case& c : {Case{ImageError::Graphics, "Bild konnte nicht verarbeitet werden", "Graphics"},
                        Case{ImageError::Encoding, "Bild konnte nicht kodiert werden", "Encoding"},
                        Case{ImageError::Decoding, "Datei ist kein lesbares Bild", "Decoding"}}) {
    // Both text functions have to give the same German message; only image_error_name returns the
    // identifier.
    EXPECT_EQ(image_error_text(c.error), c.text);
    EXPECT_EQ(image_error_to_string(c.error), c.text);
    EXPECT_EQ(image_error_name(c.error), c.name);
  }
}

TEST(CropImage, ClampsToTheImage) {
  const Image source = noise_image(40, 40, 1);
  struct Case {
    std::uint32_t x, y, w, h, want_w, want_h;
  };
  // The last case guards against overflow: 20 + 0xFFFFFFFF wraps to 19 in 32 bits, so a clamp that
  // simply added start and height would come out wrong.
  for (const Case& c : {Case{10, 10, 50, 50, 30, 30}, Case{0, 0, 40, 40, 40, 40}, Case{39, 0, 5, 1, 1, 1},
                        Case{5, 7, 3, 2, 3, 2}, Case{0, 20, 0xFFFFFFFF, 0xFFFFFFFF, 40, 20}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    auto cropped = crop_image(source, c.x, c.y, c.w, c.h);
    ASSERT_TRUE(cropped.has_value());
    ASSERT_EQ((*cropped)->width, c.want_w);
    ASSERT_EQ((*cropped)->height, c.want_h);
    // The crop is packed at its own width while the source keeps 40 pixels per row. For the case
    // 5,7 3x2 the first byte comes from source byte (7 * 40 + 5) * 4 = 1140.
    for (std::uint32_t row = 0; row < c.want_h; ++row)
      for (std::uint32_t col = 0; col < c.want_w * 4; ++col)
        ASSERT_EQ((*cropped)->pixels[(row * c.want_w) * 4 + col], source->pixels[((c.y + row) * 40 + c.x) * 4 + col]);
  }
}

TEST(CropImage, EmptyRectangleFails) {
  const Image source = noise_image(40, 40, 2);
  struct Case {
    std::uint32_t x, y, w, h;
  };
  // Column 40 is the first one past the image, so nothing is left after clamping and the crop
  // fails; column 39 in the test above still yields one pixel.
  for (const Case& c : {Case{40, 0, 10, 10}, Case{0, 40, 10, 10}, Case{100, 100, 5, 5}, Case{0, 0, 0, 10},
                        Case{0, 0, 10, 0}}) {
    auto cropped = crop_image(source, c.x, c.y, c.w, c.h);
    ASSERT_FALSE(cropped.has_value());
    EXPECT_EQ(image_error_text(cropped.error()), "Bild konnte nicht verarbeitet werden");
  }
}

TEST(EncodeImage, PngRoundTripKeepsEveryPixelAndAlpha) {
  // The sizes include single pixels and odd widths, and the seed changes with the size.
  for (const auto& [w, h] : {std::pair{1u, 1u}, {3u, 2u}, {257u, 3u}, {640u, 480u}, {1921u, 1083u}}) {
    const Image source = noise_image(w, h, w * 31 + h);
    EXPECT_TRUE(testing::decodes_to(encode_image(source, false), source)) << w << "x" << h;
  }
}

TEST(EncodeImage, JpegDropsAlphaWithoutBlending) {
  // Stored colours of a nearly transparent image must come back as they are, not darkened or lightened.
  for (std::uint8_t alpha : {std::uint8_t{0}, std::uint8_t{128}}) {
    auto jpeg = encode_image(flat_image(32, 32, 200, 40, 60, alpha), true);
    ASSERT_TRUE(jpeg.has_value());
    ASSERT_GE(jpeg->size(), 3u);
    // FF D8 is the start marker of a JPEG, which proves that the flag chose the format.
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);
    auto back = decode_image(*jpeg);
    ASSERT_TRUE(back.has_value());
    const auto& p = (*back)->pixels;
    EXPECT_NEAR(p[0], 200, 3);
    EXPECT_NEAR(p[1], 40, 3);
    EXPECT_NEAR(p[2], 60, 3);
    // JPEG stores no alpha, so the image comes back opaque whatever it had before.
    EXPECT_EQ(p[3], 255);
  }
}

TEST(EncodeImage, RefusesAnImageWithoutPixels) {
  // Three ways to have no usable pixels: a null image, one with zero sides, and a 2 x 2 image
  // holding 3 bytes where 16 are needed.
  for (const Image& image : {Image{}, make_image(0, 0, {}), make_image(2, 2, Pixels(3))}) {
    for (bool jpeg : {false, true}) {
      auto encoded = encode_image(image, jpeg);
      ASSERT_FALSE(encoded.has_value());
      EXPECT_EQ(image_error_text(encoded.error()), "Bild konnte nicht kodiert werden");
    }
  }
}

TEST(ResizeImage, GivesExactlyTheAskedSize) {
  const Image source = noise_image(64, 48, 3);
  // The targets cover shrinking, the unchanged size, and growing one side while shrinking the
  // other.
  for (const auto& [w, h] : {std::pair{1ull, 1ull}, {32ull, 24ull}, {200ull, 7ull}, {64ull, 48ull}, {3ull, 500ull}}) {
    auto resized = resize_image(source, w, h);
    ASSERT_TRUE(resized.has_value()) << w << "x" << h;
    EXPECT_EQ((*resized)->width, w);
    EXPECT_EQ((*resized)->height, h);
    EXPECT_EQ((*resized)->pixels.size(), w * h * 4);
  }
}

TEST(ResizeImage, TooLargeTargetFails) {
  const Image source = noise_image(8, 8, 4);
  // 4294967296 is 2^32, one more than a 32-bit side can hold; cut to 32 bits it would turn into 0.
  for (const auto& [w, h] : {std::pair{4294967296ull, 4ull}, {4ull, 4294967296ull}, {~0ull, ~0ull}}) {
    auto resized = resize_image(source, w, h);
    ASSERT_FALSE(resized.has_value());
    EXPECT_EQ(image_error_text(resized.error()), "Bild konnte nicht verarbeitet werden");
  }
}

TEST(ResizeImage, ImpossibleAllocationFailsInsteadOfAborting) {
  // Here both sides still fit into 32 bits, but the pixels would take about 7.4e19 bytes, more
  // than a 64-bit size can count. The failure must come back as an error value, not as an
  // exception.
  auto resized = resize_image(noise_image(8, 8, 5), 4294967295ull, 4294967295ull);
  ASSERT_FALSE(resized.has_value());
  EXPECT_EQ(resized.error(), ImageError::Graphics);
}

TEST(ResizeImage, FlatColourStaysFlatAndTransparentColourDoesNotBleed) {
  // Left half opaque green, right half fully transparent with stored red: premultiplying keeps the red out.
  plavo_lib::capture::Pixels pixels;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x)
      pixels.insert(pixels.end(), x < 40 ? std::initializer_list<std::uint8_t>{0, 200, 0, 255}
                                         : std::initializer_list<std::uint8_t>{255, 0, 0, 0});
  const Image source = make_image(80, 60, std::move(pixels));
  for (const auto& [w, h] : {std::pair{40ull, 30ull}, {160ull, 120ull}}) {
    auto resized = resize_image(source, w, h);
    ASSERT_TRUE(resized.has_value());
    const auto& out = (*resized)->pixels;
    for (std::size_t i = 0; i < out.size(); i += 4) {
      // A pixel with zero alpha shows no colour, so its stored red does not matter.
      if (out[i + 3] == 0) continue;
      ASSERT_LE(out[i], 2) << "red bled in at " << i / 4;
    }
    // Samples an eighth of the width from each border. At 40 x 30 these are columns 5 and 34 with
    // the colour edge at 20, farther than the kernel reaches, so exact values can be demanded.
    const std::size_t middle_left = ((h / 2) * w + w / 8) * 4;
    EXPECT_EQ(out[middle_left + 1], 200);
    EXPECT_EQ(out[middle_left + 3], 255);
    const std::size_t middle_right = ((h / 2) * w + w - 1 - w / 8) * 4;
    EXPECT_EQ(out[middle_right + 3], 0);
  }
}

TEST(ResizeImage, HalvingMatchesTheAverageOfSmoothContent) {
  plavo_lib::capture::Pixels pixels;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) pixels.insert(pixels.end(), {std::uint8_t(x * 4), std::uint8_t(y * 4), 128, 255});
  auto resized = resize_image(make_image(64, 64, std::move(pixels)), 32, 32);
  ASSERT_TRUE(resized.has_value());
  const auto& out = (*resized)->pixels;
  // Target pixel 10 covers source 20 and 21: red 80 and 84, so 82.
  const std::size_t at = (10 * 32 + 10) * 4;
  // Green runs down the rows the same way: target row 10 covers source rows 20 and 21, again 80
  // and 84.
  EXPECT_NEAR(out[at], 82, 1);
  EXPECT_NEAR(out[at + 1], 82, 1);
  EXPECT_EQ(out[at + 2], 128);
}

// The kernel the resampler is measured against. Zero is handled apart because the formula would
// divide by zero there. Between 1 and 2 the values are negative: at 1.5 the result is about
// -0.135.
double lanczos3(double x) {
  if (x == 0) return 1;
  if (std::abs(x) >= 3) return 0;
  const double px = std::numbers::pi * x;
  return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

TEST(ResizeImage, FollowsTheLanczos3KernelAndClampsItsLobes) {
  // White columns on black. Shrinking stretches the kernel over ratio source pixels, growing
  // interpolates with it; the negative lobes beside a line become black, not wrapped to white.
  // The wide cases cross the tiles the resampler works in.
  struct Case {
    int source, target;
  };
  for (const Case& c : {Case{64, 32}, Case{64, 48}, Case{64, 128}, Case{64, 200}, Case{4000, 2500}, Case{3000, 5000}}) {
    SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.target));
    // White lines stand at columns 32, 129, 226 and so on, so a 64-pixel source has exactly one.
    auto column = [&](int x) { return std::uint8_t(x % 97 == 32 ? 255 : 0); };
    plavo_lib::capture::Pixels pixels;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < c.source; ++x) pixels.insert(pixels.end(), {column(x), column(x), column(x), 255});
    auto resized = resize_image(make_image(c.source, 3, std::move(pixels)), c.target, 3);
    ASSERT_TRUE(resized.has_value());
    // Shrinking 64 to 32 gives ratio 2 and support 2, so the kernel reaches 6 source pixels to
    // each side. Growing to 128 gives ratio 0.5, but the support stays 1 and the reach 3.
    const double ratio = double(c.source) / c.target, support = std::max(ratio, 1.0);
    for (int j = 0; j < c.target; ++j) {
      // Pixel centres lie at half positions: target 16 of 32 maps to 16.5 * 2 = 33, and source
      // pixel 32 has its centre at 32.5, a kernel distance of -0.25.
      const double centre = (j + 0.5) * ratio;
      double sum = 0, weights = 0;
      // The range is slightly wider than the kernel, which is harmless as lanczos3 returns 0
      // outside. Positions beyond the image are left out.
      const int first = std::max(0, int(centre - 3 * support) - 1);
      const int last = std::min(c.source, int(centre + 3 * support) + 2);
      for (int i = first; i < last; ++i) {
        const double w = lanczos3((i + 0.5 - centre) / support);
        weights += w;
        sum += w * column(i);
      }
      // Dividing by the weights makes up for samples left out at the borders and for a kernel sum
      // that is not exactly one.
      const double want = std::clamp(sum / weights, 0.0, 255.0);
      const std::uint8_t* p = (*resized)->pixels.data() + (c.target + j) * 4;  // the middle row
      ASSERT_NEAR(p[0], want, 2) << "pixel " << j;
      ASSERT_EQ(p[0], p[2]) << "pixel " << j;
      ASSERT_EQ(p[3], 255);
    }
  }
}

TEST(ResizeImage, ExtremeShapesAndRatiosKeepAFlatColour) {
  struct Case {
    std::uint32_t from_w, from_h;
    std::uint64_t to_w, to_h;
  };
  // The same colour everywhere must survive any weights that are normalised correctly, so a
  // deviation points to the weighting, the rounding or a lost row or column at these extreme
  // sides.
  for (const Case& c : {Case{5000, 3, 1, 1}, Case{3, 40000, 3, 1}, Case{1, 1, 300, 2}, Case{2, 40000, 1, 33000},
                        Case{40000, 2, 36000, 5}, Case{7, 5, 7, 5}}) {
    SCOPED_TRACE(std::to_string(c.from_w) + "x" + std::to_string(c.from_h) + " to " + std::to_string(c.to_w) + "x" +
                 std::to_string(c.to_h));
    auto resized = resize_image(flat_image(c.from_w, c.from_h, 10, 200, 30, 128), c.to_w, c.to_h);
    ASSERT_TRUE(resized.has_value());
    ASSERT_EQ((*resized)->width, c.to_w);
    ASSERT_EQ((*resized)->height, c.to_h);
    const auto& out = (*resized)->pixels;
    for (std::size_t i = 0; i < out.size(); i += 4) {
      ASSERT_NEAR(out[i], 10, 2) << "pixel " << i / 4;
      ASSERT_NEAR(out[i + 1], 200, 2) << "pixel " << i / 4;
      ASSERT_NEAR(out[i + 2], 30, 2) << "pixel " << i / 4;
      ASSERT_EQ(out[i + 3], 128) << "pixel " << i / 4;
    }
  }
}

TEST(ImageOperations, LeaveTheirInputUntouched) {
  const Image source = noise_image(50, 40, 6);
  // A separate copy, so that a change made in place by one of the operations below would show.
  const Pixels before = source->pixels;
  ASSERT_TRUE(crop_image(source, 5, 5, 10, 10).has_value());
  ASSERT_TRUE(resize_image(source, 25, 20).has_value());
  ASSERT_TRUE(encode_image(source, false).has_value());
  ASSERT_TRUE(encode_image(source, true).has_value());
  EXPECT_TRUE(source->pixels == before);
}

// Pixel buffers change how they get memory at 2 MiB; their content must not notice.
TEST(PixelMemory, BuffersKeepTheirBytesAcrossTheLargeBlockSize) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  Pixels pixels(kMiB - 3, 0);
  // Multiplication binds before the shift. A block displaced by 4096 bytes would differ by 96 in
  // each byte, so misplaced pages cannot go unnoticed.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 131 >> 7);
  const Pixels small = pixels;
  // Steps exactly onto the 2 MiB limit, one byte past it and far past it, and finally shrinks to
  // half a MiB.
  for (std::size_t size : {2 * kMiB, 2 * kMiB + 1, 9 * kMiB + 5, kMiB / 2}) {
    const std::size_t kept = std::min(size, pixels.size());
    pixels.resize(size, 0xA5);
    // Only the bytes present before the resize are compared with the original; the shrinking case
    // compares just the 512 KiB that remain.
    ASSERT_EQ(pixels.size(), size);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(std::min(kept, small.size())),
                           small.begin()))
        << size;
    const Pixels copy = pixels;
    EXPECT_TRUE(copy == pixels) << size;
    // Writes to the very last byte to show that the buffer is usable to its end.
    pixels.back() = 7;
    EXPECT_EQ(pixels.back(), 7) << size;
    // Restores the original content and size, so that each round starts from the same state.
    pixels.assign(small.begin(), small.end());
  }
}

}  // namespace
}  // namespace plavo_lib::capture
