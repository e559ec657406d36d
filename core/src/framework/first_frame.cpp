// A window's first frame drawn natively: a drawing area under the web view paints it, and the view
// gets it under whatever it leaves transparent, since a view that has not painted yet clears its
// area (hardware acceleration "never"). The page's own paint then covers it with the same pixels.

#include "framework/native.h"

namespace plavo_lib::framework {
namespace {

gboolean paint(GtkWidget* widget, cairo_t* cr, cairo_surface_t* frame, cairo_operator_t op) {
  if (frame == nullptr) return FALSE;
  // The frame is in device pixels; one of them per pixel of the window's surface.
  const double scale = gtk_widget_get_scale_factor(widget);
  cairo_save(cr);
  cairo_scale(cr, 1 / scale, 1 / scale);
  cairo_set_source_surface(cr, frame, 0, 0);
  cairo_set_operator(cr, op);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

gboolean on_area_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  return paint(widget, cr, static_cast<Window::Native*>(data)->first_frame, CAIRO_OPERATOR_SOURCE);
}

gboolean on_view_drawn(GtkWidget* widget, cairo_t* cr, gpointer data) {
  return paint(widget, cr, static_cast<Window::Native*>(data)->first_frame, CAIRO_OPERATOR_DEST_OVER);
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
  if (native.content != nullptr) gtk_widget_queue_draw(native.content);
}

void drop_first_frame(Window::Native& native) {
  if (native.first_frame != nullptr) cairo_surface_destroy(native.first_frame);
  native.first_frame = nullptr;
  native.first_frame_pixels.reset();
}

}  // namespace plavo_lib::framework
