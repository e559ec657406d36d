// A window's shape: the part of it that shows and takes the pointer. Without a compositing manager
// the X server shows the transparent pixels of a window black, so a window whose page leaves parts
// of it transparent is cut to the rest.

#include <cmath>
#include <cstdlib>

#include "framework/native_internal.h"

namespace plavo_lib::framework {
namespace {

std::shared_ptr<cairo_region_t> region_of(const std::vector<LogicalRect>& rects) {
  std::shared_ptr<cairo_region_t> region(cairo_region_create(), cairo_region_destroy);
  for (const auto& r : rects) {
    // The whole pixels that the rectangle touches.
    const int left = static_cast<int>(std::floor(r.x)), top = static_cast<int>(std::floor(r.y));
    const int right = static_cast<int>(std::ceil(r.x + r.width)), bottom = static_cast<int>(std::ceil(r.y + r.height));
    if (right <= left || bottom <= top) continue;
    const cairo_rectangle_int_t box{left, top, right - left, bottom - top};
    cairo_region_union_rectangle(region.get(), &box);
  }
  return region;
}

void use_shape(Window::Native& native, std::shared_ptr<cairo_region_t> region) {
  native.shape_pending = false;
  native.pending_shape.reset();
  gtk_widget_shape_combine_region(native.window, region.get());
  native.shaped = region != nullptr;
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto& native = *static_cast<Window::Native*>(data);
  if (native.shape_pending && std::abs(event->width - native.shape_width) <= 1 &&
      std::abs(event->height - native.shape_height) <= 1)
    use_shape(native, native.pending_shape);
  return FALSE;
}

}  // namespace

void shape_for_bounds(Window::Native& native, const std::optional<std::vector<LogicalRect>>& shape, bool origin_kept,
                      int width, int height) {
  native.shape_pending = false;
  native.pending_shape.reset();
  if (gdk_screen_is_composited(gtk_widget_get_screen(native.window))) {
    if (native.shaped) use_shape(native, nullptr);
    return;
  }
  auto region = shape ? region_of(*shape) : nullptr;
  int now_width = 0, now_height = 0;
  gtk_window_get_size(GTK_WINDOW(native.window), &now_width, &now_height);
  // Set now, a shape for the new size would cut the present content elsewhere: a moved origin
  // shifts it, and one taken away (null) would show the transparent parts until the window shrinks.
  if ((now_width == width && now_height == height) || (region != nullptr && origin_kept)) {
    use_shape(native, region);
    return;
  }
  native.shape_pending = true;
  native.pending_shape = std::move(region);
  native.shape_width = width;
  native.shape_height = height;
  if (native.shape_watch == 0)
    native.shape_watch = g_signal_connect(native.window, "configure-event", G_CALLBACK(on_configure), &native);
}

}  // namespace plavo_lib::framework
