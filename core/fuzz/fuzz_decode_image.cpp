#include <cstddef>
#include <cstdint>
#include <span>

#include "capture/image_ops.h"

// Any bytes either decode or fail with the decoding error; what decodes must survive a PNG round
// trip unchanged and a JPEG encoding, crop and resize without faults.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace plavo_lib::capture;
  auto image = decode_image(std::span(data, size));
  if (!image) {
    if (image.error() != ImageError::Decoding) __builtin_trap();
    return 0;
  }
  const Image& decoded = *image;
  if (decoded->pixels.size() != std::size_t{decoded->width} * decoded->height * 4) __builtin_trap();
  if (std::size_t{decoded->width} * decoded->height > 1u << 18) return 0;

  auto png = encode_image(decoded, false);
  if (!png) __builtin_trap();
  auto back = decode_image(*png);
  if (!back || (*back)->width != decoded->width || (*back)->height != decoded->height ||
      (*back)->pixels != decoded->pixels)
    __builtin_trap();
  // JPEG holds sides up to 65500 pixels.
  const bool jpeg_fits = decoded->width <= 65500 && decoded->height <= 65500;
  if (encode_image(decoded, true).has_value() != jpeg_fits) __builtin_trap();
  if (!crop_image(decoded, decoded->width / 3, decoded->height / 3, decoded->width, 7)) __builtin_trap();
  const std::uint64_t w = decoded->width / 2 + 1, h = std::uint64_t{decoded->height} * 2;
  auto resized = resize_image(decoded, w, h);
  if (!resized || (*resized)->width != w || (*resized)->height != h)
    __builtin_trap();
  return 0;
}
