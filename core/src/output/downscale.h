#pragma once

#include <expected>

#include "capture/image_ops.h"

namespace plavo_lib::output {

// Reduces a high-density image to one pixel per logical unit when asked to and when the scale
// is above 1; otherwise gives the image back unchanged.
std::expected<capture::Image, capture::ImageError> downscale_for_save(const capture::Image& image, double scale,
                                                                      bool downscale_on_save);

}  // namespace plavo_lib::output
