#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "capture/capture_source.h"
#include "platform/gdk_scale.h"
#include "platform/x11_connection.h"
#include "platform/x11_pixels.h"

namespace plavo_lib::platform {

// The desktop of the X server named by DISPLAY, on a connection of its own that one lock
// guards, so that any thread may call it. A lost connection is opened again on the next call.
class X11CaptureSource final : public capture::CaptureSource {
 public:
  struct Options {
    bool use_shm = true;  // false reads pixels as a remote display must
    // The displays' scale factor; empty when it cannot be read.
    std::function<std::optional<float>()> window_scale = gdk_window_scale;
  };
  X11CaptureSource() : X11CaptureSource(Options{}) {}
  explicit X11CaptureSource(Options options);

  capture::SourceResult<std::vector<capture::DisplayInfo>> displays() override;
  capture::SourceResult<std::optional<capture::DisplayInfo>> display_at(capture::PhysicalPoint point) override;
  capture::SourceResult<capture::Image> capture_display(const capture::DisplayInfo& display) override;
  capture::SourceResult<std::vector<capture::WindowInfo>> windows() override;
  capture::SourceResult<capture::Image> capture_window(const capture::WindowInfo& window) override;
  capture::SourceResult<capture::PhysicalPoint> pointer() override;

 private:
  X11Result<X11Connection*> connection();  // with lock_ held
  capture::SourceResult<capture::Image> grab(const RootArea& area, const char* what);

  // The shared segment outlives a grab for a while: making it anew costs more than the grab.
  void release_segment_later();

  std::function<std::optional<float>()> window_scale_;
  std::mutex lock_;
  std::uint64_t grabs_ = 0;  // with lock_ held
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // what a queued release checks
  std::unique_ptr<X11Connection> connection_;
  X11Pixels pixels_;
};

}  // namespace plavo_lib::platform
