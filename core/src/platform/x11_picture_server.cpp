// The backdrop's pictures in the X server. The upload runs on a thread over a connection of its
// own, so that the toolkit's connection is not held up by a whole display's pixels; the pixmaps
// it makes are used on the toolkit's connection from then on.

#include "platform/x11_picture_server.h"

#include <cairo-xlib.h>
#include <gdk/gdkx.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "base/detached_thread.h"
#include "base/log.h"
#include "framework/main_thread.h"

namespace plavo_lib::platform {
namespace {

spdlog::logger& logger() { return log::target("plavo_lib::platform"); }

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

// Opens the connection once, to the toolkit's display `name`; the caller holds the lock.
bool open_connection(UploadConnection& u, const std::string& name) {
  if (u.xcb != nullptr) return true;
  if (!u.error.empty()) return false;
  xcb_connection_t* c = xcb_connect(name.c_str(), nullptr);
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
std::optional<std::uint32_t> upload_pixels(const std::string& display, const std::uint8_t* pixels, std::uint32_t width,
                                           std::uint32_t height) {
  UploadConnection& u = upload_connection();
  const std::scoped_lock held(u.lock);
  if (!open_connection(u, display)) return std::nullopt;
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

// The toolkit's own connection: what it draws from a pixmap is sent there.
Display* toolkit_display() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

Visual* screen_visual() {
  return gdk_x11_visual_get_xvisual(gdk_screen_get_system_visual(gdk_screen_get_default()));
}

GdkWindow* toolkit_window(std::uint64_t window) {
  return gdk_x11_window_lookup_for_display(gdk_display_get_default(), static_cast<::Window>(window));
}

class Exposures final : public overlay::ExposureWatch {
 public:
  Exposures(GdkWindow* window, std::function<void(int, int, int, int)> exposed)
      : window_(GDK_WINDOW(g_object_ref(window))), exposed_(std::move(exposed)) {
    gdk_window_add_filter(window_, filter, this);
  }
  ~Exposures() override {
    gdk_window_remove_filter(window_, filter, this);
    g_object_unref(window_);
  }

 private:
  static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    const auto* event = static_cast<XEvent*>(xevent);
    if (event->type == Expose) {
      const XExposeEvent& e = event->xexpose;
      static_cast<Exposures*>(data)->exposed_(e.x, e.y, e.width, e.height);
    }
    return GDK_FILTER_CONTINUE;
  }

  GdkWindow* window_;
  std::function<void(int, int, int, int)> exposed_;
};

}  // namespace

void X11PictureServer::upload(std::shared_ptr<const std::uint8_t> pixels, int width, int height,
                              std::function<void(overlay::Pixmap)> done) {
  // Read here: the toolkit is called on the main thread only.
  std::string display = gdk_display_get_name(gdk_display_get_default());
  auto started = start_detached([display = std::move(display), pixels = std::move(pixels), width, height,
                                 done = std::move(done)]() mutable {
    const auto pixmap =
        upload_pixels(display, pixels.get(), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    if (pixmap) framework::post_to_main([pixmap = *pixmap, done = std::move(done)] { done(pixmap); });
  });
  if (!started) logger().warn("Hintergrundbild bleibt im Programm: {}", started.error());
}

cairo_surface_t* X11PictureServer::surface_of(overlay::Pixmap pixmap, int width, int height) {
  cairo_surface_t* surface = cairo_xlib_surface_create(toolkit_display(), pixmap, screen_visual(), width, height);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
  logger().warn("Hintergrundbild im X-Server nicht nutzbar: {}", cairo_status_to_string(cairo_surface_status(surface)));
  cairo_surface_destroy(surface);
  return nullptr;
}

overlay::Pixmap X11PictureServer::painted_pixmap(int width, int height, const std::function<void(cairo_t*)>& paint) {
  Display* x = toolkit_display();
  GdkDisplay* display = gdk_display_get_default();
  Screen* screen = DefaultScreenOfDisplay(x);
  // A pixmap the server refuses (out of memory, say) is an error the toolkit's handler would end
  // the program for.
  gdk_x11_display_error_trap_push(display);
  const Pixmap pixmap = XCreatePixmap(x, RootWindowOfScreen(screen), static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), static_cast<unsigned>(DefaultDepthOfScreen(screen)));
  cairo_surface_t* target = cairo_xlib_surface_create(x, pixmap, screen_visual(), width, height);
  cairo_t* cr = cairo_create(target);
  paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(target);
  XSync(x, False);
  if (const int error = gdk_x11_display_error_trap_pop(display); error != 0) {
    logger().warn("Abgedunkeltes Hintergrundbild nicht im X-Server angelegt (X11-Fehler {})", error);
    gdk_x11_display_error_trap_push(display);
    XFreePixmap(x, pixmap);
    gdk_x11_display_error_trap_pop_ignored(display);
    return 0;
  }
  return pixmap;
}

void X11PictureServer::free_pixmap(overlay::Pixmap pixmap) { XFreePixmap(toolkit_display(), pixmap); }

bool X11PictureServer::set_background(std::uint64_t window, overlay::Pixmap pixmap, bool paint_now) {
  GdkWindow* gdk = toolkit_window(window);
  if (gdk == nullptr) return false;
  // Only a window of the screen's depth takes the pixmap.
  GdkScreen* screen = gdk_window_get_screen(gdk);
  if (gdk_visual_get_depth(gdk_window_get_visual(gdk)) != gdk_visual_get_depth(gdk_screen_get_system_visual(screen)))
    return false;
  Display* x = toolkit_display();
  XSetWindowBackgroundPixmap(x, window, pixmap);
  if (paint_now) XClearWindow(x, window);
  XFlush(x);
  return true;
}

void X11PictureServer::clear_background(std::uint64_t window) {
  // The window may already be gone on the server's side as it is destroyed.
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  XSetWindowBackgroundPixmap(toolkit_display(), window, None);
  gdk_x11_display_error_trap_pop_ignored(display);
}

std::unique_ptr<overlay::ExposureWatch> X11PictureServer::watch_exposures(
    std::uint64_t window, std::function<void(int x, int y, int width, int height)> exposed) {
  GdkWindow* gdk = toolkit_window(window);
  if (gdk == nullptr) return nullptr;
  return std::make_unique<Exposures>(gdk, std::move(exposed));
}

}  // namespace plavo_lib::platform

namespace plavo_lib::overlay {

PictureServer& default_picture_server() {
  static platform::X11PictureServer server;
  return server;
}

}  // namespace plavo_lib::overlay
