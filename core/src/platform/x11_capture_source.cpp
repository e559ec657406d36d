/*
 * Answers capture requests for displays, windows, pixels and the pointer over one X connection,
 * opened on first use. Calls that reach the server take the lock, fetch the connection and pass it
 * to the listing or pixel code. Both image calls end in grab(), which clips the wanted area to the
 * root window first. Each grab also queues a delayed task that gives the shared segment back once
 * grabbing has paused.
 */
#include "platform/x11_capture_source.h"

#include "framework/main_thread.h"
#include "platform/display_geometry.h"
#include "platform/x11_displays.h"
#include "platform/x11_windows.h"

namespace plavo_lib::platform {

X11CaptureSource::X11CaptureSource(Options options)
    : window_scale_(std::move(options.window_scale)), pixels_(options.use_shm) {}

// A broken connection is dropped first, so the same call that notices the loss also reopens. After
// a failed open connection_ stays empty and the next call tries again. Use the returned pointer
// only while lock_ is held, as a later call may replace the connection.
X11Result<X11Connection*> X11CaptureSource::connection() {
  if (connection_ && connection_->broken()) connection_.reset();
  if (!connection_) {
    auto opened = X11Connection::open();
    if (!opened) return std::unexpected(opened.error());
    connection_ = std::move(*opened);
    pixels_.forget_server();
  }
  return connection_.get();
}

capture::SourceResult<std::vector<capture::DisplayInfo>> X11CaptureSource::displays() {
  // Asked before the lock: it may wait for the main loop, which may itself be capturing.
  const std::optional<float> scale = window_scale_ ? window_scale_() : std::nullopt;
  std::lock_guard guard(lock_);
  auto c = connection();
  if (!c) return std::unexpected(c.error());
  return list_displays(**c, scale);
}

capture::SourceResult<std::optional<capture::DisplayInfo>> X11CaptureSource::display_at(capture::PhysicalPoint point) {
  auto all = displays();
  if (!all) return std::unexpected(all.error());
  return display_containing(*all, point);
}

capture::SourceResult<capture::Image> X11CaptureSource::grab(const RootArea& area, const char* what) {
  std::lock_guard guard(lock_);
  auto c = connection();
  if (!c) return std::unexpected(c.error());
  const xcb_screen_t& screen = (*c)->screen();
  auto on_screen = clip_to_root(area, screen.width_in_pixels, screen.height_in_pixels);
  if (!on_screen) return std::unexpected(std::string(what) + " liegt außerhalb des Bildschirms");
  auto image = pixels_.grab(**c, *on_screen);
  release_segment_later();
  return image;
}

void X11CaptureSource::release_segment_later() {
  constexpr unsigned kKeepMs = 2000;
  // Only the latest grab's task releases: with grabs at 0 s and 1.5 s, the task due at 2 s holds 1
  // while grabs_ is 2 and does nothing, and the one due at 3.5 s matches. The weak pointer is
  // tested before any member is touched, since the task can outlive the source.
  framework::post_when_idle_after(kKeepMs, [this, alive = std::weak_ptr<int>(alive_), grab = ++grabs_] {
    if (alive.expired()) return;
    std::lock_guard guard(lock_);
    if (grabs_ == grab && connection_ && !connection_->broken()) pixels_.release_segment(*connection_);
  });
}

capture::SourceResult<capture::Image> X11CaptureSource::capture_display(const capture::DisplayInfo& display) {
  return grab({display.x, display.y, display.width, display.height}, "Der Bildschirm");
}

capture::SourceResult<std::vector<capture::WindowInfo>> X11CaptureSource::windows() {
  // displays() takes the same non-recursive lock, so it has to finish before this method locks.
  auto all_displays = displays();
  if (!all_displays) return std::unexpected(all_displays.error());
  std::lock_guard guard(lock_);
  auto c = connection();
  if (!c) return std::unexpected(c.error());
  return list_top_level_windows(**c, *all_displays);
}

capture::SourceResult<capture::Image> X11CaptureSource::capture_window(const capture::WindowInfo& window) {
  if (!window.frame) return std::unexpected(std::string("Fensterrahmen nicht lesbar"));
  // The screen shows other windows where a minimised one was.
  if (window.minimized.value_or(false)) return std::unexpected(std::string("Das Fenster ist minimiert"));
  const capture::PhysicalFrame& f = *window.frame;
  return grab({f.x, f.y, f.width, f.height}, "Das Fenster");
}

capture::SourceResult<capture::PhysicalPoint> X11CaptureSource::pointer() {
  std::lock_guard guard(lock_);
  auto c = connection();
  if (!c) return std::unexpected(c.error());
  xcb_connection_t* x = (*c)->xcb();
  xcb_generic_error_t* error = nullptr;
  // XcbReply frees the reply and x11_request_failed the error, which can be null when the
  // connection itself is lost.
  XcbReply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(x, xcb_query_pointer(x, (*c)->root()), &error));
  if (!reply) {
    return std::unexpected(x11_request_failed("QueryPointer", error));
  }
  return capture::PhysicalPoint{reply->root_x, reply->root_y};
}

}  // namespace plavo_lib::platform

namespace plavo_lib::capture {

CaptureSource& default_capture_source() {
  static platform::X11CaptureSource source;
  return source;
}

}  // namespace plavo_lib::capture
