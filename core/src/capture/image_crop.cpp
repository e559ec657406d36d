/*
 * Copies a rectangle out of an image row by row into a new one, after clamping it to the image's
 * bounds.
 */
#include <algorithm>
#include <cstring>

#include "capture/image_ops.h"

namespace plavo_lib::capture {

std::expected<Image, ImageError> crop_image(const Image& image, std::uint32_t x, std::uint32_t y,
                                            std::uint32_t width, std::uint32_t height) {
  if (!image) return std::unexpected(ImageError::Graphics);
  // The corner is clamped first, so the subtractions below cannot wrap. In an image 100 wide, x 80
  // with width 50 gives 20 columns; x 120 gives none and ends in an error.
  const std::uint32_t left = std::min(x, image->width);
  const std::uint32_t top = std::min(y, image->height);
  const std::uint32_t w = std::min(width, image->width - left);
  const std::uint32_t h = std::min(height, image->height - top);
  if (w == 0 || h == 0) return std::unexpected(ImageError::Graphics);

  const std::size_t src_stride = std::size_t{image->width} * 4;
  const std::size_t row_bytes = std::size_t{w} * 4;
  Pixels pixels(row_bytes * h);
  const std::uint8_t* src = image->pixels.data() + std::size_t{top} * src_stride + std::size_t{left} * 4;
  for (std::uint32_t row = 0; row < h; ++row) {
    std::memcpy(pixels.data() + row * row_bytes, src + row * src_stride, row_bytes);
  }
  return make_image(w, h, std::move(pixels));
}

}  // namespace plavo_lib::capture
