/*
 * Picks a display by reducing displays and frames to one span per axis and comparing the axes
 * separately, with a frame's centre measured against the displays only if no area is shared.
 */
#include "platform/display_geometry.h"

#include <algorithm>
#include <cstdint>

namespace plavo_lib::platform {
namespace {

// Half-open: `end` is the first coordinate outside, so displays side by side share no pixel.
struct Span {
  std::int64_t begin, end;
};

std::int64_t overlap(Span a, Span b) {
  return std::max<std::int64_t>(0, std::min(a.end, b.end) - std::max(a.begin, b.begin));
}

// Distance of a value from a span, 0 inside it.
std::int64_t distance(std::int64_t v, Span s) {
  if (v < s.begin) return s.begin - v;
  // The +1 keeps `end` itself outside: for 0 to 1920, 1919 gives 0 and 1920 gives 1.
  if (v >= s.end) return v - s.end + 1;
  return 0;
}

// Widened before adding, so the far edge is not bound by the field's own type.
Span xs(const capture::DisplayInfo& d) { return {d.x, std::int64_t{d.x} + d.width}; }
Span ys(const capture::DisplayInfo& d) { return {d.y, std::int64_t{d.y} + d.height}; }

}  // namespace

std::optional<capture::DisplayInfo> display_containing(const std::vector<capture::DisplayInfo>& displays,
                                                       capture::PhysicalPoint point) {
  for (const auto& d : displays) {
    if (distance(point.x, xs(d)) == 0 && distance(point.y, ys(d)) == 0) return d;
  }
  return std::nullopt;
}

std::optional<capture::DisplayInfo> display_for_frame(const std::vector<capture::DisplayInfo>& displays,
                                                      const capture::PhysicalFrame& frame) {
  const Span fx{frame.x, std::int64_t{frame.x} + frame.width};
  const Span fy{frame.y, std::int64_t{frame.y} + frame.height};
  const capture::DisplayInfo* best = nullptr;
  std::int64_t best_area = 0;
  for (const auto& d : displays) {
    const std::int64_t area = overlap(fx, xs(d)) * overlap(fy, ys(d));
    // Strictly greater: a tie keeps the display listed first, and a merely touching one, with area
    // 0, is not taken.
    if (area > best_area) best = &d, best_area = area;
  }
  if (best) return *best;

  const std::int64_t cx = fx.begin + (fx.end - fx.begin) / 2;
  const std::int64_t cy = fy.begin + (fy.end - fy.begin) / 2;
  std::optional<std::int64_t> best_distance;
  for (const auto& d : displays) {
    const std::int64_t dx = distance(cx, xs(d)), dy = distance(cy, ys(d));
    // Squares order like the distances themselves, so no root is needed: 3 and 4 give 25.
    const std::int64_t squared = dx * dx + dy * dy;
    if (!best_distance || squared < *best_distance) best = &d, best_distance = squared;
  }
  return best ? std::optional(*best) : std::nullopt;
}

}  // namespace plavo_lib::platform
