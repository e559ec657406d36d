/*
 * Carries out the operations of a window on the main thread, whichever thread asks. Nearly all
 * public methods pass their work through `on_main`, which refuses it once the window is destroyed
 * and otherwise hands back the work's own result or error. Sizes and positions end up as whole
 * logical units for GTK; the physical variants divide by the scale factor first. `destroy` and
 * `eval` put their effect off to a later turn of the event loop, so they check there again that
 * the window still lives.
 */
#include "framework/window.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "framework/main_thread.h"
#include "framework/native_internal.h"

namespace plavo_lib::framework {
namespace {

// Halves round away from zero: 10.5 gives 11 and -10.5 gives -11.
int to_int(double v) { return static_cast<int>(std::lround(v)); }

// Main thread only. Both callers raise `w` and `h` to at least 1 first, since GTK takes no size of
// zero or less.
void resize(Window::Native& native, int w, int h) {
  auto* win = GTK_WINDOW(native.window);
  bool fixed = !gtk_window_get_resizable(win);
  // Such a window is held at its content's request.
  if (fixed) {
    gtk_widget_set_size_request(native.content, w, h);
    // Each configure event that reports another size than the wanted one uses up one of these in
    // `on_configure`, which then asks again. The limit ends the exchange with a manager that
    // insists on its own size; a new resize starts the count afresh.
    native.size_corrections = 5;
  }
  gtk_window_resize(win, w, h);
  // Laid out at once, the window sends its new fixed size to the window manager now. Left to the
  // next frame, it may meet the manager's answer to an earlier size and keep that one when shrinking.
  if (fixed) gtk_container_check_resize(GTK_CONTAINER(win));
}

// The content's origin on the screen, and the frame's origin that gtk_window_move places.
void origins(Window::Native& native, int& content_x, int& content_y, int& frame_x, int& frame_y) {
  gtk_window_get_position(GTK_WINDOW(native.window), &frame_x, &frame_y);
  content_x = frame_x;
  content_y = frame_y;
  // An unrealized window has no GdkWindow yet; the content then counts as lying at the frame's
  // origin, with no border between them.
  if (auto* gdk = gtk_widget_get_window(native.window); gdk != nullptr) gdk_window_get_origin(gdk, &content_x, &content_y);
}

// Far beyond any display, so that the window's geometry and shape stay whole pixels an int holds.
constexpr double kFarthest = 1'000'000;

// NaN and infinities fail as well as values beyond the limit; -1000000 itself still passes. A
// negative width passes too, and `set_bounds` raises the content's to 1.
bool usable(const LogicalRect& r) {
  for (double v : {r.x, r.y, r.width, r.height})
    if (!std::isfinite(v) || std::abs(v) > kFarthest) return false;
  return true;
}

}  // namespace

// Takes ownership of `native` but only refers to `app`, which must outlive the window.
Window::Window(App& app, std::string label, std::unique_ptr<Native> native)
    : app_(app), label_(std::move(label)), native_(std::move(native)) {}

// Defined here because the header only declares `Native`, and unique_ptr needs the complete type
// to delete it.
Window::~Window() = default;

template <typename F>
auto Window::on_main(F&& work) -> decltype(work()) {
  // Capturing by reference works because the caller waits for the answer, so its locals outlive
  // the work.
  return call_on_main([&]() -> decltype(work()) {
    // Checked on the main thread, where the window is also destroyed: it can't go between this
    // check and the start of the work.
    if (!alive()) return plavo_lib::unexpected("Fenster " + label_ + " ist geschlossen");
    return work();
  });
}

WindowResult<> Window::show() {
  return on_main([&]() -> WindowResult<> {
    // The native layer is told before the window appears, and only on a change from hidden to
    // shown; showing a visible window again skips it.
    if (!gtk_widget_get_visible(native_->window)) native_layer_showing(*native_);
    gtk_widget_show(native_->window);
    return {};
  });
}

WindowResult<> Window::hide() {
  return on_main([&]() -> WindowResult<> {
    gtk_widget_hide(native_->window);
    return {};
  });
}

WindowResult<> Window::unminimize() {
  return on_main([&]() -> WindowResult<> {
    gtk_window_deiconify(GTK_WINDOW(native_->window));
    return {};
  });
}

WindowResult<> Window::set_focus() {
  return on_main([&]() -> WindowResult<> {
    auto* gdk = gtk_widget_get_window(native_->window);
    // Window managers may refuse the focus to a request with an old or missing time, so a fresh
    // one is fetched from the X server. Only an unrealized window goes without.
    guint32 time = gdk != nullptr ? gdk_x11_get_server_time(gdk) : GDK_CURRENT_TIME;
    gtk_window_present_with_time(GTK_WINDOW(native_->window), time);
    return {};
  });
}

// Tells whether the window was shown and not hidden again; a minimized or covered window still
// counts as visible.
WindowResult<bool> Window::is_visible() {
  return on_main([&]() -> WindowResult<bool> { return gtk_widget_get_visible(native_->window) != 0; });
}

WindowResult<> Window::set_always_on_top(bool on) {
  return on_main([&]() -> WindowResult<> {
    gtk_window_set_keep_above(GTK_WINDOW(native_->window), on);
    return {};
  });
}

WindowResult<> Window::set_size(LogicalSize size) {
  return on_main([&]() -> WindowResult<> {
    resize(*native_, std::max(1, to_int(size.width)), std::max(1, to_int(size.height)));
    return {};
  });
}

// At scale 2, 800 x 600 pixels become 400 x 300 logical units. The scale and the resize are two
// separate trips to the main thread; a window closed in between makes the second one return the
// error.
WindowResult<> Window::set_size(PhysicalSize size) {
  auto scale = scale_factor();
  if (!scale) return plavo_lib::unexpected(scale.error());
  return set_size(LogicalSize{size.width / *scale, size.height / *scale});
}

// Places the frame's origin, whereas `set_bounds` places the content's.
WindowResult<> Window::set_position(LogicalPosition position) {
  return on_main([&]() -> WindowResult<> {
    gtk_window_move(GTK_WINDOW(native_->window), to_int(position.x), to_int(position.y));
    return {};
  });
}

WindowResult<> Window::set_position(PhysicalPosition position) {
  auto scale = scale_factor();
  if (!scale) return plavo_lib::unexpected(scale.error());
  // An odd pixel at scale 2 falls between two units: 101 gives 50.5, which is rounded to 51.
  return set_position(LogicalPosition{position.x / *scale, position.y / *scale});
}

WindowResult<LogicalPosition> Window::position() {
  return on_main([&]() -> WindowResult<LogicalPosition> {
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(native_->window), &x, &y);
    return LogicalPosition{double(x), double(y)};
  });
}

WindowResult<LogicalPosition> Window::inner_position() {
  return on_main([&]() -> WindowResult<LogicalPosition> {
    int x = 0, y = 0, frame_x = 0, frame_y = 0;
    origins(*native_, x, y, frame_x, frame_y);
    return LogicalPosition{double(x), double(y)};
  });
}

WindowResult<> Window::set_bounds(LogicalRect content, std::optional<std::vector<LogicalRect>> shape) {
  return on_main([&]() -> WindowResult<> {
    // An empty list passes as usable. All input is checked before anything is moved or shaped, so
    // a refused call leaves the window as it was.
    const bool shape_usable = !shape || std::ranges::all_of(*shape, usable);
    if (!usable(content) || !shape_usable) return plavo_lib::unexpected("Ungültige Grenzen für Fenster " + label_);
    const int x = to_int(content.x), y = to_int(content.y);
    const int w = std::max(1, to_int(content.width)), h = std::max(1, to_int(content.height));
    int content_x = 0, content_y = 0, frame_x = 0, frame_y = 0;
    // The distance between both origins is the frame's border, which the move below takes off.
    // With the frame at (100, 100) and the content at (108, 130), content wanted at (200, 200)
    // puts the frame at (192, 170).
    origins(*native_, content_x, content_y, frame_x, frame_y);
    // Must come before the move and resize, with the origin read above: it is told whether the
    // content stays where it is or moves too.
    shape_for_bounds(*native_, shape, x == content_x && y == content_y, w, h);
    // One move and one resize before the next frame reach the window manager as one request.
    gtk_window_move(GTK_WINDOW(native_->window), x - (content_x - frame_x), y - (content_y - frame_y));
    resize(*native_, w, h);
    return {};
  });
}

WindowResult<MonitorArea> Window::monitor_at(LogicalPosition point) {
  return on_main([&]() -> WindowResult<MonitorArea> {
    // Rounding NaN or an infinity has no defined result, so such a point is refused first.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
      return plavo_lib::unexpected("Ungültiger Punkt für Fenster " + label_);
    auto* monitor = gdk_display_get_monitor_at_point(gtk_widget_get_display(native_->window), to_int(point.x),
                                                     to_int(point.y));
    if (monitor == nullptr) return plavo_lib::unexpected("Kein Bildschirm für Fenster " + label_);
    GdkRectangle bounds{}, work{};
    gdk_monitor_get_geometry(monitor, &bounds);
    gdk_monitor_get_workarea(monitor, &work);
    const auto rect = [](const GdkRectangle& r) {
      return LogicalRect{double(r.x), double(r.y), double(r.width), double(r.height)};
    };
    return MonitorArea{rect(bounds), rect(work)};
  });
}

WindowResult<LogicalSize> Window::size() {
  return on_main([&]() -> WindowResult<LogicalSize> {
    int w = 0, h = 0;
    gtk_window_get_size(GTK_WINDOW(native_->window), &w, &h);
    return LogicalSize{double(w), double(h)};
  });
}

WindowResult<double> Window::scale_factor() {
  return on_main([&]() -> WindowResult<double> {
    int scale = gtk_widget_get_scale_factor(native_->window);
    // Never zero or less, so the physical variants can divide by it.
    return scale > 0 ? double(scale) : 1.0;
  });
}

WindowResult<> Window::start_dragging() {
  return on_main([&]() -> WindowResult<> {
    auto* seat = gdk_display_get_default_seat(gtk_widget_get_display(native_->window));
    auto* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) return plavo_lib::unexpected("Kein Zeigegerät für das Ziehen von Fenster " + label_);
    int x = 0, y = 0;
    // Serves when no press of the primary button is on record; `on_button` notes the press and
    // clears it on release.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // A page may start the move only after the pointer has left the press point; from there the
    // window catches up, so the spot that was pressed stays under the pointer.
    if (const auto& press = native_->primary_press) {
      x = static_cast<int>(std::lround(press->first));
      y = static_cast<int>(std::lround(press->second));
    }
    // The window manager takes the pointer, so this press ends without a release for the page.
    native_->primary_press.reset();
    gtk_window_begin_move_drag(GTK_WINDOW(native_->window), 1, x, y, GDK_CURRENT_TIME);
    return {};
  });
}

WindowResult<> Window::toggle_maximize() {
  return on_main([&]() -> WindowResult<> {
    auto* win = GTK_WINDOW(native_->window);
    // This is the state last reported by the window manager. A second call before it has answered
    // the first may see the old state and ask for the same again.
    if (gtk_window_is_maximized(win))
      gtk_window_unmaximize(win);
    else
      gtk_window_maximize(win);
    return {};
  });
}

WindowResult<> Window::set_opacity(double opacity) {
  return on_main([&]() -> WindowResult<> {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(opacity >= 0 && opacity <= 1)) return plavo_lib::unexpected("Ungültige Deckkraft für Fenster " + label_);
    gtk_widget_set_opacity(native_->window, opacity);
    return {};
  });
}

WindowResult<> Window::set_ignore_cursor_events(bool ignore) {
  return on_main([&]() -> WindowResult<> {
    auto* gdk = gtk_widget_get_window(native_->window);
    if (gdk == nullptr) return plavo_lib::unexpected("Fenster " + label_ + " ist nicht bereit");
    if (ignore) {
      // An empty region leaves no spot that takes the pointer, so clicks go to whatever lies
      // below. A null region, in the other branch, lifts the restriction again.
      cairo_region_t* none = cairo_region_create();
      gdk_window_input_shape_combine_region(gdk, none, 0, 0);
      cairo_region_destroy(none);
    } else {
      gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
    }
    return {};
  });
}

WindowResult<> Window::destroy() {
  return on_main([&]() -> WindowResult<> {
    // The captured pointer keeps the object until the work runs. The second look at `alive` covers
    // a window that went meanwhile, such as when `destroy` was called twice.
    post_later([self = shared_from_this()] {
      if (self->alive()) gtk_widget_destroy(self->native_->window);
    });
    return {};
  });
}

// Success means that the request was made, not that the window is gone: `on_delete` lets the
// handler keep it.
WindowResult<> Window::close() {
  return on_main([&]() -> WindowResult<> {
    gtk_window_close(GTK_WINDOW(native_->window));
    return {};
  });
}

// Goes round `on_main` because it has no error to return: a closed window, an unrealized one and
// one that isn't an X11 window all give 0.
std::uint64_t Window::x11_id() {
  return call_on_main([&]() -> std::uint64_t {
    if (!alive()) return 0;
    auto* gdk = gtk_widget_get_window(native_->window);
    return gdk != nullptr && GDK_IS_X11_WINDOW(gdk) ? gdk_x11_window_get_xid(gdk) : 0;
  });
}

// Returns without waiting, and a script for a closed window is dropped silently. The view is
// looked up only when the script runs, so after `renew_view` it reaches the new one.
void Window::eval(std::string script) {
  post_to_main([self = shared_from_this(), script = std::move(script)] {
    if (!self->alive()) return;
    webkit().webkit_web_view_evaluate_javascript(self->native_->view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
  });
}

}  // namespace plavo_lib::framework
