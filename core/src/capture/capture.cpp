/*
 * Turns what a capture source reports in physical pixels into images and frames in logical units.
 * Displays and windows are looked up in a fresh list from the source, then captured or converted
 * with the divisor of their own display. A failed source call ends most operations with a System
 * error that carries its message, while a search without a match gives NoDisplay or NoWindow. The
 * window list is filtered and sorted here, and the search for the active window falls back on it.
 */
#include "capture/capture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace plavo_lib::capture {
namespace {

constexpr std::uint32_t kSmallestWindow = 40;  // physical pixels, each side

std::uint32_t own_pid() { return static_cast<std::uint32_t>(getpid()); }

CaptureResult<CapturedDisplay> capture_display(CaptureSource& source, const DisplayInfo& display) {
  auto image = source.capture_display(display);
  if (!image) return std::unexpected(CaptureError::system(image.error()));
  return CapturedDisplay{
      .image = std::move(*image),
      .frame = logical_frame(display),
      .scale = divisor_of(display.scale),
      .display_id = display.id,
  };
}

double window_divisor(const WindowInfo& window) {
  return divisor_of(window.display ? window.display->scale : std::nullopt);
}

// Gives nothing for a window without a frame or with a side under the limit. The limit applies
// before the division: a window 60 pixels wide at scale 2 passes, although its logical width is
// 30.
std::optional<WindowEntry> window_entry(const WindowInfo& window) {
  if (!window.frame) return std::nullopt;
  const PhysicalFrame& f = *window.frame;
  if (f.width < kSmallestWindow || f.height < kSmallestWindow) return std::nullopt;
  const double s = window_divisor(window);
  return WindowEntry{
      .id = window.id,
      .frame = {f.x / s, f.y / s, f.width / s, f.height / s},
      .app = window.app.value_or(""),
      .title = window.title.value_or(""),
      .pid = window.pid,
  };
}

}  // namespace

// Written as !(x > 0) so that NaN is refused too; infinity needs its own test. The result can be
// divided by without a further check.
double divisor_of(std::optional<float> scale) {
  if (!scale || !(*scale > 0) || !std::isfinite(*scale)) return 1;
  return *scale;
}

// The position is divided as well as the size: a display at x 2880, 2880 x 1800 pixels, scale 2,
// gives x 1440 and 1440 x 900.
Rect logical_frame(const DisplayInfo& display) {
  const double s = divisor_of(display.scale);
  return {display.x / s, display.y / s, display.width / s, display.height / s};
}

CaptureResult<std::vector<CapturedDisplay>> capture_all_displays(CaptureSource& source) {
  auto displays = source.displays();
  if (!displays) return std::unexpected(CaptureError::system(displays.error()));
  std::vector<CapturedDisplay> captured;
  captured.reserve(displays->size());
  for (const DisplayInfo& display : *displays) {
    auto one = capture_display(source, display);
    // One display that fails discards the images already taken, so a caller gets all displays or
    // an error.
    if (!one) return std::unexpected(one.error());
    captured.push_back(std::move(*one));
  }
  return captured;
}

CaptureResult<CapturedDisplay> capture_display_by_id(std::uint32_t id, CaptureSource& source) {
  auto displays = source.displays();
  if (!displays) return std::unexpected(CaptureError::system(displays.error()));
  for (const DisplayInfo& display : *displays) {
    if (display.id == id) return capture_display(source, display);
  }
  return capture_display_at_cursor(source);
}

CaptureResult<CapturedDisplay> capture_display_at_cursor(CaptureSource& source) {
  auto point = source.pointer();
  if (!point) return std::unexpected(CaptureError::system(point.error()));
  auto under = source.display_at(*point);
  if (!under) return std::unexpected(CaptureError::system(under.error()));
  // The outer optional-like result says whether the read worked, the inner one whether a display
  // holds the point. Only a point outside all displays goes on to the primary one; a failed read
  // has already returned.
  if (*under) return capture_display(source, **under);

  auto displays = source.displays();
  // Unlike the reads above, a failure here is reported as NoDisplay and its message is dropped.
  if (!displays) return std::unexpected(CaptureError::no_display());
  for (const DisplayInfo& display : *displays) {
    if (display.primary) return capture_display(source, display);
  }
  return std::unexpected(CaptureError::no_display());
}

// Looks the id up among all windows of the source, without the filters of list_windows, so a
// window that is not listed there can still be asked for by id.
CaptureResult<CapturedWindow> capture_window(std::uint32_t id, CaptureSource& source) {
  auto windows = source.windows();
  if (!windows) return std::unexpected(CaptureError::system(windows.error()));
  const auto window = std::ranges::find(*windows, id, &WindowInfo::id);
  if (window == windows->end()) return std::unexpected(CaptureError::no_window());
  const double s = window_divisor(*window);
  auto image = source.capture_window(*window);
  if (!image) return std::unexpected(CaptureError::system(image.error()));
  return CapturedWindow{std::move(*image), s};
}

CaptureResult<std::vector<WindowEntry>> list_windows(CaptureSource& source) {
  const std::uint32_t self = own_pid();
  auto windows = source.windows();
  if (!windows) return std::unexpected(CaptureError::system(windows.error()));

  struct Kept {
    std::int32_t z;
    std::size_t listed;  // position in the source's list, which orders windows of one z
    WindowEntry entry;
  };
  std::vector<Kept> kept;
  for (const WindowInfo& window : *windows) {
    // An unknown state counts against the window: it is kept only when it is known not to be
    // minimized, and below only when its z-order is known.
    if (!window.minimized || *window.minimized) continue;
    if (window.pid == self) continue;
    if (!window.z_order) continue;
    auto entry = window_entry(window);
    if (!entry || !(entry->frame.width > 0) || !(entry->frame.height > 0)) continue;
    // The size before the push rises by one per kept window, so it preserves the source's order.
    // Windows with z 5, 7, 5 come out as second, first, third.
    kept.push_back({*window.z_order, kept.size(), std::move(*entry)});
  }
  // Front first. A sort with the list position as tie-break needs no buffer as a stable sort does.
  std::ranges::sort(kept, [](const Kept& a, const Kept& b) { return a.z != b.z ? a.z > b.z : a.listed < b.listed; });

  std::vector<WindowEntry> entries;
  entries.reserve(kept.size());
  for (Kept& k : kept) entries.push_back(std::move(k.entry));
  return entries;
}

CaptureResult<WindowEntry> active_window(CaptureSource& source) {
  auto windows = source.windows();
  if (!windows) return std::unexpected(CaptureError::system(windows.error()));
  // An unreadable foreground flag counts as false, and the first window flagged true is taken.
  const auto foreground =
      std::ranges::find_if(*windows, [](const WindowInfo& w) { return w.foreground.value_or(false); });
  if (foreground != windows->end()) {
    auto entry = window_entry(*foreground);
    // The foreground window skips the minimized and z-order tests of list_windows; only its frame,
    // its size and its process can rule it out.
    if (entry && entry->pid != own_pid()) return std::move(*entry);
  }
  auto entries = list_windows(source);
  if (!entries) return std::unexpected(entries.error());
  if (entries->empty()) return std::unexpected(CaptureError::no_window());
  return std::move(entries->front());
}

LogicalPoint cursor_position(CaptureSource& source) {
  auto point = source.pointer();
  if (!point) return {0, 0};
  auto under = source.display_at(*point);
  // When the display cannot be read or none holds the point, the divisor is 1 and the physical
  // position is returned as it is.
  const double s = divisor_of(under && *under ? (*under)->scale : std::nullopt);
  return {point->x / s, point->y / s};
}

std::expected<PhysicalPoint, std::string> cursor_position_physical(CaptureSource& source) { return source.pointer(); }

// The area and the origin are in the same logical units as the entries, and the order of the
// entries is kept. Frames are moved but not clipped, so an entry that starts left of the origin
// gets a negative x.
std::vector<WindowEntry> windows_in_area(const std::vector<WindowEntry>& entries, const Rect& area,
                                         LogicalPoint origin) {
  std::vector<WindowEntry> inside;
  for (const WindowEntry& entry : entries) {
    const Rect& f = entry.frame;
    // Strict comparisons on both axes: an entry from x 100 with width 200 ends at 300 and does not
    // overlap an area that starts at 300.
    if (area.x < f.x + f.width && f.x < area.x + area.width && f.y < area.y + area.height && area.y < f.y + f.height) {
      WindowEntry moved = entry;
      moved.frame.x -= origin.x;
      moved.frame.y -= origin.y;
      inside.push_back(std::move(moved));
    }
  }
  return inside;
}

}  // namespace plavo_lib::capture
