// cairo sends large images to the X server through a shared-memory segment of its own (64 MiB for
// a full-screen frame) and keeps it while it lives; a segment with nothing left in it goes only
// when cairo frees one of its upload buffers. A small buffer made and freed gives cairo that
// chance once the windows that drew frames are gone.

#include <cairo-xlib.h>
#include <gdk/gdkx.h>

#include <cstdint>

#include "base/log.h"
#include "framework/main_thread.h"
#include "framework/native_internal.h"

namespace plavo_lib::framework {
namespace {

// A burst of selections keeps the segment: it goes only after this long without a new frame.
constexpr unsigned kKeepUploadMemoryMs = 2000;

std::uint64_t frames_shown = 0;  // main thread only

void release_free_upload_memory() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  // The server has taken every upload sent so far: cairo then sees its buffers free.
  gdk_display_sync(display);
  Display* x = gdk_x11_display_get_xdisplay(display);
  Screen* screen = DefaultScreenOfDisplay(x);
  cairo_surface_t* root = cairo_xlib_surface_create(x, RootWindowOfScreen(screen), DefaultVisualOfScreen(screen), 1, 1);
  // Above cairo's smallest shared buffer, so that it comes from the segment.
  cairo_surface_t* buffer = cairo_surface_create_similar_image(root, CAIRO_FORMAT_ARGB32, 64, 64);
  if (cairo_surface_status(buffer) != CAIRO_STATUS_SUCCESS)
    log::target("plavo_lib::framework").warn("Zeichenspeicher nicht freigegeben: {}", cairo_status_to_string(cairo_surface_status(buffer)));
  cairo_surface_destroy(buffer);
  cairo_surface_destroy(root);
}

}  // namespace

void upload_memory_in_use() { ++frames_shown; }

void release_upload_memory_later() {
  post_when_idle_after(kKeepUploadMemoryMs, [seen = frames_shown] {
    if (seen == frames_shown) release_free_upload_memory();
  });
}

}  // namespace plavo_lib::framework
