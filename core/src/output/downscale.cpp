/*
 * Shrinks an image from device pixels to logical size before it is saved.
 */
#include "output/downscale.h"

#include <algorithm>
#include <cmath>

namespace plavo_lib::output {
namespace {

// Three pixels at scale 2 give 1.5, rounded to 2; the lower bound keeps thin images from
// vanishing.
std::uint64_t logical_size(std::uint32_t pixels, double scale) {
  // std::round rounds halves away from zero.
  return static_cast<std::uint64_t>(std::max(1.0, std::round(pixels / scale)));
}

}  // namespace

std::expected<capture::Image, capture::ImageError> downscale_for_save(const capture::Image& image, double scale,
                                                                      bool downscale_on_save) {
  // Written as a negation so that a NaN scale also returns the image unchanged.
  if (!downscale_on_save || !(scale > 1.0)) return image;
  return capture::resize_image(image, logical_size(image->width, scale), logical_size(image->height, scale));
}

}  // namespace plavo_lib::output
