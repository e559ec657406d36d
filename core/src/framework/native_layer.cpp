// A window's native layer: a drawing area under the web view in an overlay, and the view's draw,
// which the layer does on the window itself with the page's own picture over it. The toolkit
// draws such a window directly, without a buffer: the layer knows what the window lacks.

#include <gdk/gdkx.h>

#include "base/log.h"
#include "framework/native_internal.h"

namespace plavo_lib::framework {
namespace {

class Host final : public LayerHost {
 public:
  explicit Host(Window::Native& native) : native_(native) {}

  double width() const override { return gtk_widget_get_allocated_width(native_.layer_area); }
  double height() const override { return gtk_widget_get_allocated_height(native_.layer_area); }
  int scale() const override { return gtk_widget_get_scale_factor(native_.window); }
  std::uint64_t x11_window() const override {
    GdkWindow* window = gtk_widget_get_window(native_.window);
    return window != nullptr && GDK_IS_X11_WINDOW(window) ? gdk_x11_window_get_xid(window) : 0;
  }
  bool visible() const override { return gtk_widget_get_visible(native_.window) != 0; }

  void invalidate(const cairo_region_t* region, bool now) override {
    auto* view = GTK_WIDGET(native_.view);
    if (region == nullptr)
      gtk_widget_queue_draw(view);
    else
      gtk_widget_queue_draw_region(view, region);
    if (now) draw_now();
  }

  // Draws of the view inside draw_now.
  bool drawing_now = false;
  int draws_now = 0;

 private:
  // Drawn and sent at once: the toolkit would wait for its next frame, and a window that has just
  // mapped waits longer still. No supported call draws the view's window at once; this one does,
  // inside the call (the debug record counts the draws).
  void draw_now() {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(native_.view));
    if (window == nullptr) return;
    draws_now = 0;
    drawing_now = true;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_updates(window, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    drawing_now = false;
    log::target("plavo_lib::framework").debug("Sofort gezeichnet: {} Zeichnung(en) der Ansicht", draws_now);
    // Sent now, not left in the connection's buffer until the toolkit's next frame flushes it.
    gdk_display_flush(gdk_window_get_display(window));
  }

  Window::Native& native_;
};

gboolean on_view_draw(GtkWidget* view, cairo_t* cr, gpointer data) {
  auto& native = *static_cast<Window::Native*>(data);
  if (!native.layer) return FALSE;
  if (auto& host = static_cast<Host&>(*native.layer_host); host.drawing_now) ++host.draws_now;
  LayerDraw draw{cr, double(gtk_widget_get_allocated_width(view)), double(gtk_widget_get_allocated_height(view)),
                 gtk_widget_get_scale_factor(view),
                 [view](cairo_t* page) { GTK_WIDGET_GET_CLASS(view)->draw(view, page); }};
  native.layer->draw(draw);
  return TRUE;
}

void on_window_realize(GtkWidget*, gpointer data) {
  auto& native = *static_cast<Window::Native*>(data);
  if (native.layer) native.layer->realized();
}

void on_window_unrealize(GtkWidget*, gpointer data) {
  auto& native = *static_cast<Window::Native*>(data);
  if (native.layer) native.layer->unrealizing();
}

void drop_native_layer(Window::Native& native) {
  if (native.layer && gtk_widget_get_realized(native.window)) native.layer->unrealizing();
  native.layer.reset();
}

// The layer goes with its window, also when the application is torn down with the window open.
void on_window_destroy(GtkWidget*, gpointer data) { drop_native_layer(*static_cast<Window::Native*>(data)); }

}  // namespace

void build_content(Window::Native& native, bool has_layer) {
  if (!has_layer) {
    native.content = GTK_WIDGET(native.view);
    return;
  }
  auto* overlay = gtk_overlay_new();
  auto* area = gtk_drawing_area_new();
  gtk_container_add(GTK_CONTAINER(overlay), area);
  gtk_widget_show(area);
  gtk_widget_show(overlay);
  native.content = overlay;
  native.layer_area = area;
  native.layer_host = std::make_unique<Host>(native);
  place_view(native);
  // Drawn on directly, without the toolkit's buffer of all it redraws: the layer knows what is
  // missing. GTK 3 has no other call that leaves the buffer out.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_set_double_buffered(native.window, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_connect(native.window, "realize", G_CALLBACK(on_window_realize), &native);
  g_signal_connect(native.window, "unrealize", G_CALLBACK(on_window_unrealize), &native);
  g_signal_connect(native.window, "destroy", G_CALLBACK(on_window_destroy), &native);
}

void place_view(Window::Native& native) {
  auto* view = GTK_WIDGET(native.view);
  if (native.content == view || native.content == nullptr) return;
  gtk_overlay_add_overlay(GTK_OVERLAY(native.content), view);
  g_signal_connect(view, "draw", G_CALLBACK(on_view_draw), &native);
}

void set_native_layer(Window::Native& native, std::unique_ptr<NativeLayer> layer) {
  drop_native_layer(native);
  if (native.layer_host == nullptr || layer == nullptr) return;
  upload_memory_in_use();
  native.layer = std::move(layer);
  native.layer->attach(*native.layer_host);
  if (gtk_widget_get_realized(native.window)) native.layer->realized();
}

void native_layer_showing(Window::Native& native) {
  if (native.layer) native.layer->showing();
}

}  // namespace plavo_lib::framework
