/*
 * Cuts a rectangle given in logical units out of a display's frozen image. The rectangle is
 * clipped to the display while still in logical units, then scaled to pixels, then cropped, so
 * both sides of the clipping share one unit.
 */
#include "actions/selection_crop.h"

#include <algorithm>
#include <cmath>

#include "capture/image_ops.h"
#include "shots/shots.h"

namespace plavo_lib::actions {

std::uint32_t to_pixels(double logical, double scale) {
  const double v = std::round(logical * scale);
  if (!(v > 0)) return 0;  // negative and NaN
  // Tested before the cast, because converting a double beyond the target's range is undefined.
  if (v >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(v);
}

PixelRect pixel_rect(const settings::Rect& rect, double scale) {
  return {to_pixels(rect.x, scale), to_pixels(rect.y, scale), to_pixels(rect.width, scale),
          to_pixels(rect.height, scale)};
}

settings::Rect clip_to_area(const settings::Rect& rect, double width, double height) {
  // Moving the left edge also shortens the width: x -10 with width 50 gives left 0, right 40 and
  // so width 40.
  const double left = std::max(rect.x, 0.0), top = std::max(rect.y, 0.0);
  const double right = std::min(rect.x + rect.width, width), bottom = std::min(rect.y + rect.height, height);
  return {left, top, std::max(right - left, 0.0), std::max(bottom - top, 0.0)};
}

expected<std::optional<CroppedArea>, std::string> crop_frozen_area(const shots::Shots& shots,
                                                                    const settings::Overlay& overlay,
                                                                    const settings::Rect& rect) {
  // Judged on the rectangle as drawn, before clipping; too small a one is an empty success, not an
  // error.
  if (rect.width < 1 || rect.height < 1) return std::nullopt;
  auto frozen = shots.shot_image(overlay.shot_id);
  if (!frozen) return unexpected(std::string("Eingefrorenes Bild fehlt"));
  const auto& [image, scale] = *frozen;
  const PixelRect px = pixel_rect(clip_to_area(rect, overlay.frame.width, overlay.frame.height), scale);
  auto cropped = capture::crop_image(image, px.x, px.y, px.width, px.height);
  if (!cropped) return unexpected(capture::image_error_to_string(cropped.error()));
  return CroppedArea{std::move(*cropped), scale};
}

}  // namespace plavo_lib::actions
