// A window's focus as its page and the window events hear it. While the window manager moves a
// window, or any client holds the keyboard, GTK reports the focus as gone although the X input
// focus stays on the window; only the focus going elsewhere is a loss of focus.

#include <gdk/gdkx.h>

#include <memory>

#include "base/log.h"
#include "framework/app_internal.h"
#include "framework/native_internal.h"

namespace plavo_lib::framework {
namespace {

spdlog::logger& logger() { return log::target("plavo_lib::framework"); }

// How often a grab's end or a focus change during it is looked for.
constexpr guint kGrabWatchMs = 100;

// Whether the X input focus is on the toplevel or on a window inside it (GDK's focus proxy).
bool holds_input_focus(GtkWidget* widget) {
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk)) return false;
  GdkDisplay* display = gdk_window_get_display(gdk);
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  const ::Window own = gdk_x11_window_get_xid(gdk);
  ::Window at = None;
  int revert = 0;
  gdk_x11_display_error_trap_push(display);
  XGetInputFocus(x, &at, &revert);
  bool inside = false;
  while (!inside && at != None && at != PointerRoot) {
    inside = at == own;
    ::Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, at, &root, &parent, &children, &count) == 0) break;
    if (children != nullptr) XFree(children);
    at = at == root ? None : parent;
  }
  gdk_x11_display_error_trap_pop_ignored(display);
  return inside;
}

void report(Window& window, bool in) {
  auto& native = window.native();
  if (native.focus_reported == in) return;
  native.focus_reported = in;
  WindowEvent event{in ? WindowEvent::Kind::focused : WindowEvent::Kind::blurred};
  AppInternal::window_event(window.app(), window, event);
  window.app().emit_to(window.label(), in ? "plavo://focus" : "plavo://blur", nullptr);
}

// During a grab GTK tells of neither its end nor of the focus moving on, so both are looked for.
gboolean watch_grab(gpointer data) {
  auto window = static_cast<std::weak_ptr<Window>*>(data)->lock();
  if (!window || !window->alive()) return G_SOURCE_REMOVE;
  auto& native = window->native();
  if (holds_input_focus(native.window)) {
    if (!gtk_window_has_toplevel_focus(GTK_WINDOW(native.window))) return G_SOURCE_CONTINUE;
  } else {
    report(*window, false);
  }
  native.grab_watch = 0;
  return G_SOURCE_REMOVE;
}

// The keyboard's events go to this client alone from now on, to the window of ours that has the
// focus and else to this one; the grab ends when the window goes. Taken again by another window
// of ours as it gains the focus.
void hold_keyboard(Window& window) {
  GdkWindow* gdk = gtk_widget_get_window(window.native().window);
  if (gdk == nullptr) return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk));
  const GdkGrabStatus status =
      gdk_seat_grab(seat, gdk, GDK_SEAT_CAPABILITY_KEYBOARD, TRUE, nullptr, nullptr, nullptr, nullptr);
  if (status != GDK_GRAB_SUCCESS)
    logger().warn("Tastatur für Fenster {} nicht gehalten (Status {})", window.label(), static_cast<int>(status));
}

gboolean on_focus(GtkWidget* widget, GdkEventFocus* focus, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  auto& native = window.native();
  stop_focus_watch(native);
  if (focus->in != 0 && native.holds_keyboard) hold_keyboard(window);
  if (focus->in == 0 && holds_input_focus(widget)) {
    native.grab_watch = g_timeout_add_full(G_PRIORITY_DEFAULT, kGrabWatchMs, watch_grab,
                                           new std::weak_ptr<Window>(window.weak_from_this()),
                                           [](gpointer p) { delete static_cast<std::weak_ptr<Window>*>(p); });
    return FALSE;
  }
  report(window, focus->in != 0);
  return FALSE;
}

}  // namespace

void connect_focus(Window& window) {
  GtkWidget* widget = window.native().window;
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(on_focus), &window);
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(on_focus), &window);
}

void stop_focus_watch(Window::Native& native) {
  if (native.grab_watch != 0) g_source_remove(native.grab_watch);
  native.grab_watch = 0;
}

}  // namespace plavo_lib::framework
