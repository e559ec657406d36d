#pragma once

#include <cstdint>
#include <vector>

#include "capture/png_settings.h"

namespace plavo_test {

// A PNG as another program might write it: other bytes than this program's own encoding of the
// same pixels, so a test sees whether bytes were kept or encoded again.
inline std::vector<std::uint8_t> foreign_png(const plavo_lib::capture::RgbaImage& image) {
  using plavo_lib::capture::encoders::PngFilter;
  return *plavo_lib::capture::encoders::encode_png(image, {9, 0, PngFilter::None, 16, 512 * 1024, 1, 1});
}

}  // namespace plavo_test
