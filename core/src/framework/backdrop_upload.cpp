// A backdrop's picture moved into the X server. Drawn from the program's memory, every repaint
// sent the pixels it covers up through cairo's shared memory, and the first of them the whole
// display; drawn from a pixmap, a repaint is a copy inside the server, and the program's copy of
// the pixels goes. The upload runs on a thread over a connection of its own while the page loads;
// the window draws from its own pixels until the pixmap is there.

#include <cairo-xlib.h>
#include <gdk/gdkx.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/detached_thread.h"
#include "base/log.h"
#include "framework/main_thread.h"
#include "framework/native.h"

namespace plavo_lib::framework {
namespace {

spdlog::logger& logger() { return log::target("plavo_lib::framework"); }

// The pixmaps belong to this connection and live as long as it does: it stays open.
struct UploadConnection {
  std::mutex lock;
  xcb_connection_t* xcb = nullptr;
  const xcb_screen_t* screen = nullptr;
  std::string error;  // set when it can't be used: then every window draws from its own pixels
};

UploadConnection& upload_connection() {
  static UploadConnection connection;
  return connection;
}

// Whether the server takes cairo's ARGB32 words as they are for the screen's depth.
std::string unsuitable(xcb_connection_t* c, const xcb_screen_t& screen) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const std::uint16_t probe = 1;
  const bool little_endian = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
  if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != little_endian) return "andere Bytefolge";
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
    if (f.data->depth == screen.root_depth) return f.data->bits_per_pixel == 32 ? "" : "keine 32 Bit je Pixel";
  return "kein Pixelformat für die Farbtiefe";
}

// Opens the connection once; the caller holds the lock.
bool open_connection(UploadConnection& u) {
  if (u.xcb != nullptr) return true;
  if (!u.error.empty()) return false;
  const char* name = gdk_display_get_name(gdk_display_get_default());
  xcb_connection_t* c = xcb_connect(name, nullptr);
  const xcb_screen_t* screen =
      xcb_connection_has_error(c) == 0 ? xcb_setup_roots_iterator(xcb_get_setup(c)).data : nullptr;
  u.error = screen == nullptr ? "keine Verbindung zum X-Server" : unsuitable(c, *screen);
  if (u.error.empty()) {
    u.xcb = c;
    u.screen = screen;
    return true;
  }
  xcb_disconnect(c);
  logger().warn("Hintergrundbilder bleiben im Programm: {}", u.error);
  return false;
}

// The picture as a pixmap of the screen's depth; none when the server refused it (logged).
std::optional<std::uint32_t> upload_pixels(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height) {
  UploadConnection& u = upload_connection();
  const std::scoped_lock held(u.lock);
  if (!open_connection(u)) return std::nullopt;
  xcb_connection_t* c = u.xcb;
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  auto made = xcb_create_pixmap_checked(c, u.screen->root_depth, pixmap, u.screen->root,
                                        static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
  xcb_create_gc(c, gc, pixmap, 0, nullptr);
  // In bands that fit one request each (the server's longest, with big requests where it has them).
  const std::uint64_t longest = std::uint64_t{xcb_get_maximum_request_length(c)} * 4 - 64;
  const std::uint32_t stride = width * 4;
  const std::uint32_t band = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(longest / stride, 1, height));
  xcb_void_cookie_t last{};
  for (std::uint32_t top = 0; top < height; top += band) {
    const std::uint32_t rows = std::min(band, height - top);
    last = xcb_put_image_checked(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(width),
                                 static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0,
                                 u.screen->root_depth, rows * stride, pixels + std::size_t{top} * stride);
  }
  xcb_free_gc(c, gc);
  xcb_generic_error_t* failed = xcb_request_check(c, made);
  if (failed == nullptr) failed = xcb_request_check(c, last);
  if (failed != nullptr || xcb_connection_has_error(c) != 0) {
    logger().warn("Hintergrundbild nicht zum X-Server gebracht (X11-Fehler {})",
                  failed != nullptr ? int{failed->error_code} : -1);
    std::free(failed);
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return std::nullopt;
  }
  return pixmap;
}

// Windows whose upload is under way, by its number (main thread).
std::unordered_map<std::uint64_t, Window::Native*> uploads_waiting;
std::uint64_t uploads_started = 0;

// The toolkit's own connection: what it draws from a pixmap is sent there.
Display* toolkit_display() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

Visual* screen_visual() {
  return gdk_x11_visual_get_xvisual(gdk_screen_get_system_visual(gdk_screen_get_default()));
}

// The picture under its shade in a pixmap of its own, made inside the server: the window's
// background from its showing to its first paint, so the server paints it the moment the window
// is on screen. The toolkit paints only once the main loop has nothing more urgent, and the web
// engine's first picture of the page, which arrives as the view maps, takes it up to 200 ms
// (4K) to take in.
void shade_background(BackdropPicture& b, Display* x, int width, int height) {
  Screen* screen = DefaultScreenOfDisplay(x);
  const Pixmap background = XCreatePixmap(x, RootWindowOfScreen(screen), static_cast<unsigned>(width),
                                          static_cast<unsigned>(height), static_cast<unsigned>(DefaultDepthOfScreen(screen)));
  cairo_surface_t* target = cairo_xlib_surface_create(x, background, screen_visual(), width, height);
  cairo_t* cr = cairo_create(target);
  cairo_set_source_surface(cr, b.picture, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgba(cr, 0, 0, 0, b.shade_alpha / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(target);
  b.background = background;
}

// Main thread: the window draws from the pixmap from now on, and its pixels go.
void take_pixmap(std::uint64_t upload, std::uint32_t pixmap, int width, int height) {
  Display* x = toolkit_display();
  const auto waiting = uploads_waiting.find(upload);
  if (waiting == uploads_waiting.end()) {
    XFreePixmap(x, pixmap);
    return;
  }
  Window::Native* waiting_native = waiting->second;
  BackdropPicture& b = waiting_native->backdrop;
  uploads_waiting.erase(waiting);
  b.upload = 0;
  cairo_surface_t* server = cairo_xlib_surface_create(x, pixmap, screen_visual(), width, height);
  if (cairo_surface_status(server) != CAIRO_STATUS_SUCCESS) {
    logger().warn("Hintergrundbild im X-Server nicht nutzbar: {}", cairo_status_to_string(cairo_surface_status(server)));
    cairo_surface_destroy(server);
    XFreePixmap(x, pixmap);
    return;
  }
  if (b.picture != nullptr) cairo_surface_destroy(b.picture);
  b.picture = server;
  b.pixmap = pixmap;
  b.pixels.reset();
  if (b.drawn) return;
  shade_background(b, x, width, height);
  // Shown already, the window is painted with it at once.
  if (gtk_widget_get_visible(waiting_native->window)) show_backdrop_as_background(*waiting_native, true);
}

}  // namespace

void upload_backdrop(Window::Native& native) {
  BackdropPicture& b = native.backdrop;
  if (b.pixels == nullptr || cairo_surface_get_type(b.picture) != CAIRO_SURFACE_TYPE_IMAGE) return;
  const std::uint64_t upload = ++uploads_started;
  const int width = cairo_image_surface_get_width(b.picture), height = cairo_image_surface_get_height(b.picture);
  auto started = start_detached([upload, pixels = b.pixels, width, height] {
    const auto pixmap = upload_pixels(pixels.get(), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    if (pixmap) post_to_main([upload, pixmap = *pixmap, width, height] { take_pixmap(upload, pixmap, width, height); });
  });
  if (!started) {
    logger().warn("Hintergrundbild bleibt im Programm: {}", started.error());
    return;
  }
  uploads_waiting[upload] = &native;
  b.upload = upload;
}

void show_backdrop_as_background(Window::Native& native, bool paint_now) {
  BackdropPicture& b = native.backdrop;
  GdkWindow* window = gtk_widget_get_window(native.window);
  if (b.background == 0 || window == nullptr) return;
  // Only a window of the screen's depth takes the pixmap.
  GdkScreen* screen = gdk_window_get_screen(window);
  if (gdk_visual_get_depth(gdk_window_get_visual(window)) != gdk_visual_get_depth(gdk_screen_get_system_visual(screen)))
    return;
  Display* x = toolkit_display();
  XSetWindowBackgroundPixmap(x, gdk_x11_window_get_xid(window), b.background);
  if (paint_now) XClearWindow(x, gdk_x11_window_get_xid(window));
  XFlush(x);
  b.background_set = true;
}

void drop_backdrop_background(Window::Native& native) {
  BackdropPicture& b = native.backdrop;
  if (b.background == 0) return;
  Display* x = toolkit_display();
  if (GdkWindow* window = gtk_widget_get_window(native.window); b.background_set && window != nullptr) {
    // The window may already be gone on the server's side as it is destroyed.
    GdkDisplay* display = gdk_window_get_display(window);
    gdk_x11_display_error_trap_push(display);
    XSetWindowBackgroundPixmap(x, gdk_x11_window_get_xid(window), None);
    gdk_x11_display_error_trap_pop_ignored(display);
  }
  XFreePixmap(x, b.background);
  b.background = 0;
  b.background_set = false;
}

void forget_backdrop_upload(Window::Native& native) {
  drop_backdrop_background(native);
  BackdropPicture& b = native.backdrop;
  if (b.upload != 0) uploads_waiting.erase(b.upload);
  b.upload = 0;
  if (b.pixmap != 0) {
    // On the toolkit's own connection, after what it still sends that draws from the pixmap.
    XFreePixmap(toolkit_display(), b.pixmap);
    b.pixmap = 0;
  }
}

}  // namespace plavo_lib::framework
