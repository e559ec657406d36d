/*
 * Compares shaded_argb32 with cairo, which serves as the reference for darkening a frame.
 * painted_by_cairo copies an image into a cairo surface, paints black over it and returns the
 * result as 32-bit words. words brings the bytes of shaded_argb32 into the same form, so the two
 * vectors can be compared directly.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

#include "capture/image_ops.h"
#include "test_images.h"

namespace plavo_lib::capture {
namespace {

// What cairo paints for an opaque image under black of alpha / 255, as ARGB32 words.
std::vector<std::uint32_t> painted_by_cairo(const RgbaImage& image, std::uint8_t alpha) {
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  auto* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
      // ARGB32 holds premultiplied colour in a native-endian word. Alpha is forced to 0xff, which
      // makes premultiplied and plain colour equal; the image's own alpha is ignored.
      const std::uint32_t word = 0xffu << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
      std::memcpy(data + y * stride + x * 4, &word, 4);
    }
  // The pixels were written without cairo's knowledge, so it must be told before it draws.
  cairo_surface_mark_dirty(surface);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 0, 0, 0, alpha / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<std::uint32_t> out(std::size_t(w) * h);
  // Rows are copied one by one, because the stride may be larger than w * 4.
  for (int y = 0; y < h; ++y) std::memcpy(&out[std::size_t(y) * w], data + y * stride, std::size_t(w) * 4);
  cairo_surface_destroy(surface);
  return out;
}

std::vector<std::uint32_t> words(const Pixels& pixels) {
  std::vector<std::uint32_t> out(pixels.size() / 4);
  std::memcpy(out.data(), pixels.data(), pixels.size());
  return out;
}

TEST(ShadedArgb32, MatchesWhatCairoPaintsForAnOpaqueFrame) {
  auto noise = testing::noise_image(97, 31, 5);
  Pixels opaque = noise->pixels;
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 0xff;
  const auto image = make_image(97, 31, std::move(opaque));
  for (std::uint8_t alpha : {std::uint8_t{0x47}, std::uint8_t{0}, std::uint8_t{0xff}}) {
    SCOPED_TRACE(int(alpha));
    EXPECT_EQ(words(shaded_argb32(*image, alpha)), painted_by_cairo(*image, alpha));
  }
}

TEST(ShadedArgb32, TransparentPixelsShowTheShadeAlone) {
  const auto clear = testing::flat_image(3, 2, 200, 100, 50, 0);
  // Premultiplied, a pixel with alpha 0 adds no colour: alpha becomes 0x47 and the colour bytes 0,
  // whatever 200, 100 and 50 were.
  for (std::uint32_t word : words(shaded_argb32(*clear, 0x47))) EXPECT_EQ(word, 0x47000000u);
}

}  // namespace
}  // namespace plavo_lib::capture
