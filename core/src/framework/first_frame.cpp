// A window's first frame drawn natively: a drawing area under the transparent web view paints it,
// and the view's first draw after it maps waits until the frame is out. The page's own paint then
// covers it with the same pixels.

#include "framework/native.h"

#include <utility>

namespace plavo_lib::framework {
namespace {

gboolean on_area_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto& native = *static_cast<Window::Native*>(data);
  if (native.first_frame == nullptr) return FALSE;
  // The frame is in device pixels; one of them per pixel of the window's surface.
  const double scale = gtk_widget_get_scale_factor(widget);
  cairo_save(cr);
  cairo_scale(cr, 1 / scale, 1 / scale);
  cairo_set_source_surface(cr, native.first_frame, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

// Windows given a frame whose view has not mapped yet. A shown view's first draw blocks the main
// loop until the web process has repainted its page, and another overlay's call that would show
// it waits behind that; so views keep their first draw until every such window is shown, or for
// a while at most when one never is.
int frames_waiting_for_show = 0;
constexpr gint64 kLongestHoldUs = 250'000;

void count_waiting(Window::Native& native, bool waiting) {
  if (native.frame_waits_for_show == waiting) return;
  native.frame_waits_for_show = waiting;
  frames_waiting_for_show += waiting ? 1 : -1;
}

gboolean release_view_draw(gpointer data) {
  auto& native = *static_cast<Window::Native*>(data);
  if (frames_waiting_for_show > 0 && g_get_monotonic_time() - native.view_held_since < kLongestHoldUs)
    return G_SOURCE_CONTINUE;
  native.view_draw_release = 0;
  native.view_draw_held = false;
  gtk_widget_queue_draw(GTK_WIDGET(native.view));
  return G_SOURCE_REMOVE;
}

// Runs before the view's own draw: held, the drawing area's frame is what the window shows. The
// release looks again every few milliseconds, whenever the main loop has nothing else to do.
gboolean on_view_draw(GtkWidget*, cairo_t*, gpointer data) {
  auto& native = *static_cast<Window::Native*>(data);
  if (!native.view_draw_held) {
    native.view_draw_began = g_get_monotonic_time();
    return FALSE;
  }
  if (native.view_draw_release == 0)
    native.view_draw_release = g_timeout_add_full(G_PRIORITY_LOW, 4, release_view_draw, &native, nullptr);
  return TRUE;
}

// The view's first draw without a picture of the page waits for one, half a second at most; a
// draw that came back sooner left the page's paint on the window. From then on the frame under
// it is covered: drawn again under every update of the page, it cost an upload of the whole
// frame to the X server each time, and its pixels and that upload's shared memory stayed taken.
constexpr gint64 kPageWaitUs = 450'000;

void let_frame_go(Window::Native& native) {
  if (native.frame_release != 0) g_source_remove(native.frame_release);
  native.frame_release = 0;
  if (native.first_frame != nullptr) cairo_surface_destroy(native.first_frame);
  native.first_frame = nullptr;
  native.first_frame_pixels.reset();
}

gboolean on_view_drawn(GtkWidget*, cairo_t*, gpointer data) {
  auto& native = *static_cast<Window::Native*>(data);
  const gint64 began = std::exchange(native.view_draw_began, 0);
  // A held draw stops the signal before this handler, so it leaves no start time here.
  if (native.first_frame == nullptr || began == 0 || native.frame_release != 0) return FALSE;
  if (g_get_monotonic_time() - began >= kPageWaitUs) return FALSE;
  native.frame_release = g_idle_add(
      [](gpointer d) {
        auto& n = *static_cast<Window::Native*>(d);
        n.frame_release = 0;
        let_frame_go(n);
        return G_SOURCE_REMOVE;
      },
      &native);
  return FALSE;
}

void on_view_map(GtkWidget*, gpointer data) {
  auto& native = *static_cast<Window::Native*>(data);
  if (native.first_frame == nullptr) return;
  native.view_draw_held = true;
  native.view_held_since = g_get_monotonic_time();
  count_waiting(native, false);
}

}  // namespace

void build_content(Window::Native& native, bool paints_first_frame) {
  if (!paints_first_frame) {
    native.content = GTK_WIDGET(native.view);
    return;
  }
  auto* overlay = gtk_overlay_new();
  auto* area = gtk_drawing_area_new();
  g_signal_connect(area, "draw", G_CALLBACK(on_area_draw), &native);
  gtk_container_add(GTK_CONTAINER(overlay), area);
  gtk_widget_show(area);
  gtk_widget_show(overlay);
  native.content = overlay;
  place_view(native);
}

void place_view(Window::Native& native) {
  auto* view = GTK_WIDGET(native.view);
  if (native.content == view || native.content == nullptr) return;
  gtk_overlay_add_overlay(GTK_OVERLAY(native.content), view);
  g_signal_connect(view, "map", G_CALLBACK(on_view_map), &native);
  g_signal_connect(view, "draw", G_CALLBACK(on_view_draw), &native);
  g_signal_connect_after(view, "draw", G_CALLBACK(on_view_drawn), &native);
}

void set_first_frame(Window::Native& native, const FirstFrame& frame) {
  drop_first_frame(native);
  if (frame.pixels == nullptr || frame.width == 0 || frame.height == 0) return;
  const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
  // Only read: cairo takes the pixels as a source.
  auto* data = const_cast<unsigned char*>(frame.pixels.get());
  native.first_frame = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, width * 4);
  native.first_frame_pixels = frame.pixels;
  upload_memory_in_use();
  count_waiting(native, !gtk_widget_get_mapped(GTK_WIDGET(native.view)));
  if (native.content != nullptr) gtk_widget_queue_draw(native.content);
}

void drop_first_frame(Window::Native& native) {
  if (native.view_draw_release != 0) g_source_remove(native.view_draw_release);
  native.view_draw_release = 0;
  native.view_draw_held = false;
  count_waiting(native, false);
  native.view_draw_began = 0;
  let_frame_go(native);
}

}  // namespace plavo_lib::framework
