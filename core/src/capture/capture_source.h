#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "capture/image.h"

// What the capture operations need from the desktop: displays, top-level windows, their
// pixels and the pointer. Positions and sizes are physical pixels of the desktop.
namespace plavo_lib::capture {

// A failed read carries the failing call's message.
template <typename T>
using SourceResult = std::expected<T, std::string>;

struct DisplayInfo {
  std::uint32_t id = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<float> scale{};  // empty when it cannot be read
  bool primary = false;
};

struct PhysicalFrame {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct WindowInfo {
  std::uint32_t id = 0;
  std::optional<PhysicalFrame> frame{};   // the visible frame with the window manager's decoration
  std::optional<std::int32_t> z_order{};  // larger is nearer the front
  std::optional<bool> minimized{};
  std::optional<bool> foreground{};
  std::uint32_t pid = 0;  // 0 when the window names no process
  std::optional<std::string> app{};
  std::optional<std::string> title{};
  std::optional<DisplayInfo> display{};  // the display holding the window, or the nearest one
};

struct PhysicalPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

class CaptureSource {
 public:
  virtual ~CaptureSource() = default;

  virtual SourceResult<std::vector<DisplayInfo>> displays() = 0;
  // The display that contains the point; empty when none does.
  virtual SourceResult<std::optional<DisplayInfo>> display_at(PhysicalPoint point) = 0;
  virtual SourceResult<Image> capture_display(const DisplayInfo& display) = 0;

  virtual SourceResult<std::vector<WindowInfo>> windows() = 0;
  virtual SourceResult<Image> capture_window(const WindowInfo& window) = 0;

  virtual SourceResult<PhysicalPoint> pointer() = 0;
};

// The desktop this process runs on; shared, usable from any thread.
CaptureSource& default_capture_source();

}  // namespace plavo_lib::capture
