#pragma once

#include <cstdint>
#include <expected>
#include <vector>

#include "capture/capture_error.h"
#include "capture/capture_source.h"
#include "capture/image.h"
#include "settings/wire_records.h"

// Captures of displays and windows, the window list and the pointer, in logical units:
// physical pixels divided by the scale factor of the display concerned. Nothing is kept
// between calls; every call asks the source afresh.
namespace plavo_lib::capture {

using settings::Rect;
using settings::WindowEntry;

struct CapturedDisplay {
  Image image;  // width x height physical pixels
  Rect frame;   // the physical frame divided by scale
  double scale = 1;
  std::uint32_t display_id = 0;
};

struct CapturedWindow {
  Image image;
  double scale = 1;
};

struct LogicalPoint {
  double x = 0;
  double y = 0;
};

template <typename T>
using CaptureResult = std::expected<T, CaptureError>;

// The divisor from physical pixels to logical units: the scale when it is read and above 0, else 1.
double divisor_of(std::optional<float> scale);
// A display's frame in logical units: its physical frame divided by that divisor.
Rect logical_frame(const DisplayInfo& display);

CaptureResult<std::vector<CapturedDisplay>> capture_all_displays(CaptureSource& source = default_capture_source());
// An unknown id captures the display under the pointer.
CaptureResult<CapturedDisplay> capture_display_by_id(std::uint32_t id,
                                                     CaptureSource& source = default_capture_source());
// The display under the pointer, else the first primary display.
CaptureResult<CapturedDisplay> capture_display_at_cursor(CaptureSource& source = default_capture_source());

CaptureResult<CapturedWindow> capture_window(std::uint32_t id, CaptureSource& source = default_capture_source());
// The capturable windows of other processes, front-most first.
CaptureResult<std::vector<WindowEntry>> list_windows(CaptureSource& source = default_capture_source());
// The foreground window, or the front-most capturable one when the foreground is ours or unusable.
CaptureResult<WindowEntry> active_window(CaptureSource& source = default_capture_source());

// (0, 0) when the pointer cannot be read.
LogicalPoint cursor_position(CaptureSource& source = default_capture_source());
std::expected<PhysicalPoint, std::string> cursor_position_physical(CaptureSource& source = default_capture_source());

// The entries overlapping the area (edges touching do not count), moved so that origin is (0, 0).
std::vector<WindowEntry> windows_in_area(const std::vector<WindowEntry>& entries, const Rect& area,
                                         LogicalPoint origin);

}  // namespace plavo_lib::capture
