// A backdrop's picture moved into the X server. Drawn from the program's memory, every repaint
// sent the pixels it covers up through cairo's shared memory, and the first of them the whole
// display; drawn from a pixmap, a repaint is a copy inside the server, and the program's copy of
// the pixels goes. The upload runs while the page loads; the window draws from its own pixels
// until the pixmap is there.

#include <cstdint>
#include <unordered_map>

#include "overlay/backdrop_layer_internal.h"

namespace plavo_lib::overlay {
namespace {

// Layers whose upload is under way, by its number (main thread).
std::unordered_map<std::uint64_t, BackdropLayer*> uploads_waiting;
std::uint64_t uploads_started = 0;

// The picture under its shade in a pixmap of its own, made inside the server: the window's
// background from its showing to its first paint, so the server paints it the moment the window
// is on screen. The toolkit paints only once the main loop has nothing more urgent, and the web
// engine's first picture of the page, which arrives as the view maps, takes it up to 200 ms
// (4K) to take in.
void shade_background(BackdropLayer& layer, int width, int height) {
  BackdropPicture& b = layer.backdrop;
  b.background = layer.server.painted_pixmap(width, height, [&b](cairo_t* cr) {
    cairo_set_source_surface(cr, b.picture, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, 0, 0, 0, b.shade_alpha / 255.0);
    cairo_paint(cr);
  });
}

// Main thread: the window draws from the pixmap from now on, and its pixels go.
void take_pixmap(PictureServer& server, std::uint64_t upload, Pixmap pixmap, int width, int height) {
  const auto waiting = uploads_waiting.find(upload);
  if (waiting == uploads_waiting.end()) {
    server.free_pixmap(pixmap);
    return;
  }
  BackdropLayer& layer = *waiting->second;
  BackdropPicture& b = layer.backdrop;
  uploads_waiting.erase(waiting);
  b.upload = 0;
  cairo_surface_t* surface = server.surface_of(pixmap, width, height);
  if (surface == nullptr) {
    server.free_pixmap(pixmap);
    return;
  }
  // Made like the old picture, the magnifier's surfaces go with it.
  drop_magnifier_surfaces(layer);
  if (b.picture != nullptr) cairo_surface_destroy(b.picture);
  b.picture = surface;
  b.pixmap = pixmap;
  b.pixels.reset();
  if (b.drawn) return;
  shade_background(layer, width, height);
  // Shown already, the window is painted with it at once.
  if (layer.host->visible()) show_backdrop_as_background(layer, true);
}

}  // namespace

void upload_backdrop(BackdropLayer& layer) {
  BackdropPicture& b = layer.backdrop;
  if (b.pixels == nullptr || cairo_surface_get_type(b.picture) != CAIRO_SURFACE_TYPE_IMAGE) return;
  const std::uint64_t upload = ++uploads_started;
  const int width = cairo_image_surface_get_width(b.picture), height = cairo_image_surface_get_height(b.picture);
  PictureServer& server = layer.server;
  uploads_waiting[upload] = &layer;
  b.upload = upload;
  server.upload(b.pixels, width, height,
                [&server, upload, width, height](Pixmap pixmap) { take_pixmap(server, upload, pixmap, width, height); });
}

void show_backdrop_as_background(BackdropLayer& layer, bool paint_now) {
  BackdropPicture& b = layer.backdrop;
  const std::uint64_t window = layer.host->x11_window();
  if (b.background == 0 || window == 0) return;
  b.background_set = layer.server.set_background(window, b.background, paint_now);
}

void drop_backdrop_background(BackdropLayer& layer) {
  BackdropPicture& b = layer.backdrop;
  if (b.background == 0) return;
  if (const std::uint64_t window = layer.host->x11_window(); b.background_set && window != 0)
    layer.server.clear_background(window);
  layer.server.free_pixmap(b.background);
  b.background = 0;
  b.background_set = false;
}

void forget_backdrop_upload(BackdropLayer& layer) {
  drop_backdrop_background(layer);
  BackdropPicture& b = layer.backdrop;
  if (b.upload != 0) uploads_waiting.erase(b.upload);
  b.upload = 0;
  if (b.pixmap != 0) {
    // On the toolkit's own connection, after what it still sends that draws from the pixmap.
    layer.server.free_pixmap(b.pixmap);
    b.pixmap = 0;
  }
}

}  // namespace plavo_lib::overlay
