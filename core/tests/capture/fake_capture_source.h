#pragma once

// Stands in for the desktop where the real X server cannot show a case: scale factors of 0,
// 0.5 or not a number, unreadable values, failing calls, no displays at all.
#include <unistd.h>

#include "capture/capture_source.h"

namespace plavo_lib::capture::testing {

struct FakeCaptureSource final : CaptureSource {
  std::vector<DisplayInfo> display_list;
  std::vector<WindowInfo> window_list;
  SourceResult<PhysicalPoint> pointer_position = PhysicalPoint{};
  std::string displays_error, windows_error, capture_error;
  int displays_calls = 0;

  SourceResult<std::vector<DisplayInfo>> displays() override {
    ++displays_calls;
    if (!displays_error.empty()) return std::unexpected(displays_error);
    return display_list;
  }
  SourceResult<std::optional<DisplayInfo>> display_at(PhysicalPoint p) override {
    for (const auto& d : display_list) {
      if (p.x >= d.x && p.y >= d.y && p.x < d.x + std::int64_t{d.width} && p.y < d.y + std::int64_t{d.height}) return d;
    }
    return std::nullopt;
  }
  SourceResult<Image> capture_display(const DisplayInfo& d) override {
    if (!capture_error.empty()) return std::unexpected(capture_error);
    return make_image(d.width, d.height, plavo_lib::capture::Pixels(std::size_t{d.width} * d.height * 4, 0));
  }
  SourceResult<std::vector<WindowInfo>> windows() override {
    if (!windows_error.empty()) return std::unexpected(windows_error);
    return window_list;
  }
  SourceResult<Image> capture_window(const WindowInfo& w) override {
    if (!capture_error.empty()) return std::unexpected(capture_error);
    return make_image(w.frame->width, w.frame->height,
                      plavo_lib::capture::Pixels(std::size_t{w.frame->width} * w.frame->height * 4, 0));
  }
  SourceResult<PhysicalPoint> pointer() override { return pointer_position; }
};

inline std::uint32_t own_pid() { return static_cast<std::uint32_t>(getpid()); }

// A shown, not minimised window of another process on a display of the given scale.
inline WindowInfo window(std::uint32_t id, PhysicalFrame frame, std::int32_t z, std::optional<float> scale = 1.0f) {
  return WindowInfo{.id = id,
                    .frame = frame,
                    .z_order = z,
                    .minimized = false,
                    .foreground = false,
                    .pid = own_pid() + 1,
                    .app = "app" + std::to_string(id),
                    .title = "title" + std::to_string(id),
                    .display = DisplayInfo{.id = 1, .width = 4000, .height = 4000, .scale = scale}};
}

}  // namespace plavo_lib::capture::testing
