#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "capture/image.h"
#include "base/expected.h"
#include "settings/wire_records.h"

namespace plavo_lib::shots {
class Shots;
}

// From an area in logical units to the pixels of a captured image.
namespace plavo_lib::actions {

struct PixelRect {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// Pixels of a logical value: rounded half away from zero, then held to 0 .. 2^32 - 1 (NaN is 0).
std::uint32_t to_pixels(double logical, double scale);
// Each of the four values on its own, so width and height are not differences of rounded edges.
PixelRect pixel_rect(const settings::Rect& rect, double scale);
// The part of `rect` inside the area from (0, 0) to (width, height); zero wide or high when they
// do not meet. A drag may run onto the next display, whose pixels this display's image lacks.
settings::Rect clip_to_area(const settings::Rect& rect, double width, double height);

struct CroppedArea {
  capture::Image image;
  double scale = 1;
};

// The area of the overlay's frozen image; none when it is below one logical unit either way.
expected<std::optional<CroppedArea>, std::string> crop_frozen_area(const shots::Shots& shots,
                                                                    const settings::Overlay& overlay,
                                                                    const settings::Rect& rect);

}  // namespace plavo_lib::actions
