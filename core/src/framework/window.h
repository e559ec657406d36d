#pragma once

#include <cstdint>
#include "base/expected.h"
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/native_layer.h"

// A native window hosting one web view of the application's pages. Every operation may be
// called from any thread: off the main thread it is handed to the event loop and the caller
// waits for its answer.
namespace plavo_lib::framework {

class App;

struct LogicalSize {
  double width = 0, height = 0;
};
struct PhysicalSize {
  std::int32_t width = 0, height = 0;
};
struct LogicalPosition {
  double x = 0, y = 0;
};
struct PhysicalPosition {
  std::int32_t x = 0, y = 0;
};
struct LogicalRect {
  double x = 0, y = 0, width = 0, height = 0;
};
// A monitor's rectangle and the part of it that windows may take (without panels), logical units.
struct MonitorArea {
  LogicalRect bounds, work_area;
};

// How a window is built; the defaults are a normal decorated, opaque, resizable window.
struct WindowConfig {
  std::string label;
  std::string url = "index.html";  // page of the embedded assets
  std::string title;
  std::optional<LogicalSize> size;
  std::optional<LogicalSize> min_size;
  std::optional<LogicalPosition> position;
  bool center = false;
  bool decorations = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool resizable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool shadow = true;  // X11 without a compositor draws no shadows either way
  bool visible = true;
  // While it has the focus the window holds the keyboard: keys reach it alone, also when another
  // program's window takes the focus meanwhile. The hold ends with the window.
  bool holds_keyboard = false;
  // Built with room for a native layer under its page, and with the page channels its page may
  // post to (window.webkit.messageHandlers.<name>), whose messages go to the layer. A standby
  // window gets its layer when it is taken over.
  bool has_native_layer = false;
  std::vector<std::string> page_channels;
  NativeLayerMaker native_layer;
};

// A failed window operation: the framework's text.
using WindowError = std::string;
template <typename T = void>
using WindowResult = plavo_lib::expected<T, WindowError>;

struct WindowEvent {
  // page_lost: the page's web process ended; the framework loads the page again after the event.
  enum class Kind { close_requested, destroyed, focused, blurred, page_lost };
  Kind kind;
  // For close_requested: keeps the window; the handler then decides (e.g. hides it).
  void prevent_close() { close_prevented = true; }
  bool close_prevented = false;
};

class Window : public std::enable_shared_from_this<Window> {
 public:
  struct Native;  // GTK window and web view, defined by the implementation
  Window(App& app, std::string label, std::unique_ptr<Native> native);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const { return label_; }
  App& app() const { return app_; }

  WindowResult<> show();
  WindowResult<> hide();
  WindowResult<> unminimize();
  WindowResult<> set_focus();
  WindowResult<bool> is_visible();
  WindowResult<> set_always_on_top(bool on);
  WindowResult<> set_size(LogicalSize size);
  WindowResult<> set_size(PhysicalSize size);
  WindowResult<> set_position(LogicalPosition position);
  WindowResult<> set_position(PhysicalPosition position);
  WindowResult<LogicalPosition> position();  // of the frame's origin, logical units
  // Where the content's top-left corner lies on the screen, logical units.
  WindowResult<LogicalPosition> inner_position();
  // Puts the content at `content` on the screen, moved and resized in one step. `shape`, in the
  // content's new coordinates, is the part of the window that shows and takes the pointer where no
  // compositing manager runs: there the window's transparent pixels would show black. None shows
  // all of it; with a compositor the shape is not needed and not set.
  WindowResult<> set_bounds(LogicalRect content, std::optional<std::vector<LogicalRect>> shape);
  // The monitor that holds the screen point, or the nearest one.
  WindowResult<MonitorArea> monitor_at(LogicalPosition point);
  WindowResult<LogicalSize> size();          // of the content, logical units
  WindowResult<double> scale_factor();
  WindowResult<> start_dragging();
  WindowResult<> toggle_maximize();
  WindowResult<> set_ignore_cursor_events(bool ignore);
  // The whole window's opacity, 0 (invisible) to 1 (opaque); seen where a compositor runs.
  WindowResult<> set_opacity(double opacity);
  // Queues the destruction to the event loop; the window is gone shortly after the call.
  WindowResult<> destroy();
  // Asks to close as the close button does: the window-event handler may prevent it.
  WindowResult<> close();

  // The X11 window id of the toplevel, 0 before it is realised.
  std::uint64_t x11_id();
  // Runs a script in the page (no result); events to the page go this way.
  void eval(std::string script);

  // Used by the application; not for callers.
  Native& native() { return *native_; }
  bool alive() const { return native_ != nullptr && alive_; }
  void mark_destroyed() { alive_ = false; }
  // A standby window taken over gets its real label; main thread, before anyone else holds it.
  void relabel(std::string label) { label_ = std::move(label); }

 private:
  template <typename F>
  auto on_main(F&& work) -> decltype(work());

  App& app_;
  std::string label_;
  std::unique_ptr<Native> native_;
  bool alive_ = true;
};

}  // namespace plavo_lib::framework
