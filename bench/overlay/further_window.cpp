// A further window of the program (the welcome window, built anew each round after a first
// window has started the web process) until the X server shows its page as fully painted,
// against a plain GTK window until its first draw.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "actions/selection.h"
#include "framework/app.h"
#include "framework/web_engine.h"
#include "lib/command_table.h"
#include "lib/manifest.h"
#include "settings/store.h"
#include "shots/shots.h"
#include "windows/windows.h"

namespace {

using namespace plavo_lib;
using Clock = std::chrono::steady_clock;
// Odd, so that the median is a measured value, the fifth of nine.
constexpr int kRounds = 9;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the GTK main loop without blocking, so `done` is tested again at once and not only when an
// event arrives. The deadline is looked at after a failed test, so a condition that already holds
// succeeds in any case. Returns false on timeout.
bool pump_until(const std::function<bool()>& done, double seconds = 20) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

void pump_for(double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) g_main_context_iteration(nullptr, FALSE);
}

// Takes a copy, so the caller's order stays; the vector must not be empty.
double median(std::vector<double> v) {
  std::ranges::sort(v);
  return v[v.size() / 2];
}

// A connection separate from GTK's own, opened in main before the first call of grid.
xcb_connection_t* conn = nullptr;
xcb_window_t root = 0;

// A grid of pixels of the toplevel `id`, as the X server shows them; empty while it is unmapped.
std::vector<std::uint32_t> grid(xcb_window_t id) {
  std::vector<std::uint32_t> out;
  auto* attrs = xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, id), nullptr);
  // The reply is null if the window no longer exists, which counts as not viewable.
  bool viewable = attrs != nullptr && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attrs);
  if (!viewable) return out;
  auto* g = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, id), nullptr);
  // The image is read from the root window, so the window's corner is needed in root coordinates.
  auto* t = xcb_translate_coordinates_reply(conn, xcb_translate_coordinates(conn, id, root, 0, 0), nullptr);
  if (g != nullptr && t != nullptr) {
    // Reading the root gives what is on screen there, including anything lying over the window. If
    // the rectangle reaches beyond the root, the server refuses, the reply is null and the result
    // stays empty.
    auto* image = xcb_get_image_reply(
        conn, xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, root, t->dst_x, t->dst_y, g->width, g->height, ~0u),
        nullptr);
    if (image != nullptr) {
      auto* px = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
      // Takes 15 x 15 = 225 points at sixteenths of the size, leaving out the borders. At 520x500
      // the first is x = 32, y = 31, so index 31 * 520 + 32 = 16152. This relies on 4 bytes per
      // pixel and rows without padding; the mask drops the top byte, which holds no colour.
      for (int y = 1; y < 16; ++y)
        for (int x = 1; x < 16; ++x) out.push_back(px[(g->height * y / 16) * g->width + g->width * x / 16] & 0xffffff);
      std::free(image);
    }
  }
  // Either reply may be null here, which free accepts.
  std::free(g);
  std::free(t);
  return out;
}

double plain_window_ms() {
  auto start = Clock::now();
  bool drawn = false;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 520, 500);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("Plavo"));
  g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer done) -> gboolean {
                     *static_cast<bool*>(done) = true;
                     // FALSE lets GTK go on and draw the label; the handler only notes that
                     // drawing has begun.
                     return FALSE;
                   }),
                   &drawn);
  gtk_widget_show_all(window);
  pump_until([&] { return drawn; });
  // Taken before the window is destroyed, so neither the teardown nor the pause after it counts.
  double ms = ms_since(start);
  gtk_widget_destroy(window);
  pump_for(0.2);
  return ms;
}

}  // namespace

int main() {
  // The web processes start as the program's own do, and this process opens no EGL display.
  framework::prepare_web_processes();
  framework::keep_egl_out_of_this_process();
  framework::AppBuilder builder;
  builder.manage(std::make_shared<shots::Shots>()).manage(std::make_shared<actions::Session>());
  builder.manage(std::make_shared<settings::Store>("/nonexistent/plavo/settings.json", settings::Settings{}));
  builder.invoke_handler(invoke_dispatch);
  auto built = builder.build(app_context(embedded_assets()));
  if (!built) {
    std::fprintf(stderr, "further_window: %s\n", built.error().c_str());
    return 1;
  }
  // Only a reference: `built` owns the application and has to live until main ends.
  framework::App& app = **built;
  conn = xcb_connect(nullptr, nullptr);
  root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;

  // Gives 0, which is no valid window id, when the window couldn't be shown or isn't found
  // afterwards.
  auto open = [&]() -> xcb_window_t {
    if (!windows::show_welcome(app)) return 0;
    auto w = app.get_window("welcome");
    return w ? static_cast<xcb_window_t>(w->x11_id()) : 0;
  };
  auto close = [&] {
    if (auto w = app.get_window("welcome")) (void)w->destroy();
    // Waits until the application has let go of the window, so that the next open can't meet the
    // old one under the same label. The pause after it lets the remaining events run out before
    // the next round is timed.
    pump_until([&] { return !app.get_window("welcome"); });
    pump_for(0.3);
  };

  std::vector<double> plain;
  for (int i = 0; i < kRounds; ++i) plain.push_back(plain_window_ms());

  // The first window starts the web process; its settled pixels are what "painted" means.
  xcb_window_t first = open();
  if (first == 0) return 1;
  // A fixed wait, as there are no known pixels to compare with yet.
  pump_for(3);
  const auto painted = grid(first);
  close();
  // An empty sample must not become the yardstick: grid also returns empty for a window not yet
  // mapped, so the two would compare equal and a round would end before anything was painted.
  if (painted.empty()) return 1;

  std::vector<double> further;
  for (int i = 0; i < kRounds; ++i) {
    // Started before the window is requested, so building it is part of the figure.
    auto start = Clock::now();
    xcb_window_t id = open();
    // All 225 samples must match exactly. They are taken relative to the window, so its position
    // may differ from the first one's, but its content may not. The wait gives up after the
    // default 20 seconds.
    if (id == 0 || !pump_until([&] { return grid(id) == painted; })) {
      std::fprintf(stderr, "further_window: the page never painted as the first one did\n");
      return 1;
    }
    further.push_back(ms_since(start));
    close();
  }
  const double f = median(further), p = median(plain);
  std::printf("further_window_first_paint: %.1f ms (ratio %.2f vs plain GTK window first draw %.1f ms)\n", f, f / p, p);
  return 0;
}
