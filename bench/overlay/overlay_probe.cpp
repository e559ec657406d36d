// Times what the X server shows, read back from its pixels:
//   press KEYS [CMD]   presses the keys (e.g. ctrl+shift+2) and waits until every monitor shows
//                      the screen dimmed; prints the milliseconds, runs CMD, then presses Escape
//                      and waits until the screen is as before
//   spawn CMD...       the same from starting CMD (a reference tool), Escape likewise
//   editor CMD...      starts CMD and waits until the top-level window titled "Plavo" shows
//                      the magenta block in its middle; prints the milliseconds and ends CMD
//   steps, frames, input   the pointer on an open overlay (pointer_probe.h)
// Sample points lie on a grid inside each monitor, away from the pointer (moved to 5,5), its
// guide lines and its magnifier.
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "pointer_probe.h"
#include "probe_x.h"

using namespace probe;

namespace {

int dim_round(const std::function<void()>& start_it, const char* while_shown) {
  const Samples screen(grid_points());
  const auto start = Clock::now();
  start_it();
  if (!wait_for([&] { return screen.all(dimmed); })) {
    std::fprintf(stderr, "overlay_probe: the screen was never dimmed\n");
    return 1;
  }
  std::printf("%.1f\n", ms_since(start));
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  if (while_shown != nullptr && std::system(while_shown) != 0) return 1;
  press_combo("Escape");
  if (!wait_for([&] { return screen.all(same); })) {
    std::fprintf(stderr, "overlay_probe: the screen did not come back\n");
    return 1;
  }
  return 0;
}

std::string window_name(xcb_window_t w, xcb_atom_t name, xcb_atom_t utf8) {
  auto* r = xcb_get_property_reply(conn, xcb_get_property(conn, 0, w, name, utf8, 0, 64), nullptr);
  if (r == nullptr) return {};
  std::string s(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
  std::free(r);
  return s;
}

xcb_atom_t atom(const char* name) {
  auto* r = xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, std::strlen(name), name), nullptr);
  xcb_atom_t a = r != nullptr ? r->atom : 0;
  std::free(r);
  return a;
}

// The centre of the viewable top-level client titled "Plavo", if there is one.
bool editor_centre(Point& out) {
  static const xcb_atom_t list = atom("_NET_CLIENT_LIST"), name = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");
  auto* r = xcb_get_property_reply(conn, xcb_get_property(conn, 0, root, list, XCB_ATOM_WINDOW, 0, 256), nullptr);
  if (r == nullptr) return false;
  auto* ids = static_cast<xcb_window_t*>(xcb_get_property_value(r));
  int n = xcb_get_property_value_length(r) / 4;
  bool found = false;
  for (int i = 0; i < n && !found; ++i) {
    if (window_name(ids[i], name, utf8) != "Plavo") continue;
    auto* attrs = xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, ids[i]), nullptr);
    bool viewable = attrs != nullptr && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attrs);
    if (!viewable) continue;
    auto* g = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, ids[i]), nullptr);
    auto* t = xcb_translate_coordinates_reply(conn, xcb_translate_coordinates(conn, ids[i], root, 0, 0), nullptr);
    if (g != nullptr && t != nullptr) {
      out = {t->dst_x + g->width / 2, t->dst_y + g->height / 2};
      found = true;
    }
    std::free(g);
    std::free(t);
  }
  std::free(r);
  return found;
}

bool magenta(Rgb c) { return c.r > 230 && c.g < 25 && c.b > 230; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: overlay_probe press KEYS | spawn CMD... | editor CMD... | steps ... | frames ... | input ...\n");
    return 2;
  }
  if (!connect()) return 1;
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 5, 5);
  XSync(display, False);
  const std::string mode = argv[1];
  if (mode == "press") return dim_round([&] { press_combo(argv[2]); }, argc > 3 ? argv[3] : nullptr);
  if (const int rc = pointer_mode(argc, argv); rc >= 0) return rc;
  if (mode == "spawn") {
    pid_t child = 0;
    int rc = dim_round([&] { child = spawn(argv + 2); }, nullptr);
    waitpid(child, nullptr, 0);
    return rc;
  }
  if (mode == "editor") {
    const auto start = Clock::now();
    pid_t child = spawn(argv + 2);
    Point centre{};
    bool painted = wait_for([&] {
      if (!editor_centre(centre)) return false;
      for (Point d : {Point{0, 0}, {-40, -30}, {40, 30}})
        if (!magenta(pixel({centre.x + d.x, centre.y + d.y}))) return false;
      return true;
    }, 120);
    if (painted) std::printf("%.1f\n", ms_since(start));
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (!painted) std::fprintf(stderr, "overlay_probe: the editor never showed the image\n");
    return painted ? 0 : 1;
  }
  return 2;
}
