// Times what the X server shows, read back from its pixels:
//   press KEYS [CMD]   presses the keys (e.g. ctrl+shift+2) and waits until every monitor shows
//                      the screen dimmed; prints the milliseconds, runs CMD, then presses Escape
//                      and waits until the screen is as before
//   spawn CMD...       the same from starting CMD (a reference tool), Escape likewise
//   drag KEYS          presses the keys and, the moment every monitor shows the screen dimmed,
//                      presses the pointer's button and drags; prints the milliseconds from the
//                      key press until the dragged area shows undimmed, then Escape and release
//   editor CMD...      starts CMD and waits until the top-level window titled "Plavo" shows
//                      the magenta block in its middle; prints the milliseconds and ends CMD
// Sample points lie on a grid inside each monitor, away from the pointer (moved to 5,5), its
// guide lines and its magnifier.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Rgb {
  int r, g, b;
};
struct Point {
  int x, y;
};

Display* display = nullptr;
xcb_connection_t* conn = nullptr;
xcb_window_t root = 0;

Rgb pixel(Point p) {
  auto cookie = xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(p.x),
                              static_cast<int16_t>(p.y), 1, 1, ~0u);
  auto* reply = xcb_get_image_reply(conn, cookie, nullptr);
  if (reply == nullptr) return {-1, -1, -1};
  const uint8_t* d = xcb_get_image_data(reply);
  Rgb c{d[2], d[1], d[0]};
  std::free(reply);
  return c;
}

std::vector<std::vector<Point>> monitor_points() {
  std::vector<std::vector<Point>> out;
  auto* reply = xcb_randr_get_monitors_reply(conn, xcb_randr_get_monitors(conn, root, 1), nullptr);
  if (reply == nullptr) return out;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it)) {
    std::vector<Point> points;
    const auto& m = *it.data;
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 3; ++j) points.push_back({m.x + m.width * (2 * i - 1) / 8 + 3, m.y + m.height * j / 4 + 3});
    out.push_back(points);
  }
  std::free(reply);
  return out;
}

// Dimmed: every channel of a bright enough sample is between 20 % and 85 % of what it was.
bool dimmed(Rgb was, Rgb now) {
  for (auto [a, b] : {std::pair{was.r, now.r}, {was.g, now.g}, {was.b, now.b}}) {
    if (a < 40) continue;
    if (b > a * 0.85 || b < a * 0.2) return false;
  }
  return true;
}
bool same(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 6; }

bool wait_for(const std::function<bool()>& done, double seconds = 60) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

void key(KeySym sym, bool down) {
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, CurrentTime);
}

void press_combo(const std::string& combo) {
  std::vector<KeySym> syms;
  std::size_t start = 0;
  while (start <= combo.size()) {
    auto end = combo.find('+', start);
    std::string name = combo.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (name == "ctrl") name = "Control_L";
    if (name == "shift") name = "Shift_L";
    syms.push_back(XStringToKeysym(name.c_str()));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (auto s : syms) key(s, true);
  for (auto it = syms.rbegin(); it != syms.rend(); ++it) key(*it, false);
  XFlush(display);
}

pid_t spawn(char** argv) {
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
    std::perror("spawn");
    std::exit(1);
  }
  return pid;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The drag of `drag` mode: from the pointer's place (5,5) to here. Samples inside it lie away from
// its top-left corner (the size label) and from the magnifier beyond its bottom-right corner.
constexpr Point kDragTo{805, 605};
const std::vector<Point> kInsideDrag{{250, 250}, {450, 250}, {650, 250}, {250, 450}, {450, 450}, {650, 450}};

void press_and_drag() {
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeMotionEvent(display, -1, 300, 250, CurrentTime);
  XTestFakeMotionEvent(display, -1, kDragTo.x, kDragTo.y, CurrentTime);
  XFlush(display);
}

// With `drag`, the figure is from the start until the dragged area shows as it was.
int dim_round(const std::function<void()>& start_it, const char* while_shown, bool drag = false) {
  auto monitors = monitor_points();
  std::vector<std::vector<Rgb>> before;
  for (auto& m : monitors) {
    before.emplace_back();
    for (auto p : m) before.back().push_back(pixel(p));
  }
  auto all = [&](auto test) {
    for (std::size_t m = 0; m < monitors.size(); ++m)
      for (std::size_t i = 0; i < monitors[m].size(); ++i)
        if (!test(before[m][i], pixel(monitors[m][i]))) return false;
    return true;
  };
  std::vector<Rgb> inside_before;
  for (auto p : kInsideDrag) inside_before.push_back(pixel(p));
  const auto start = Clock::now();
  start_it();
  if (!wait_for([&] { return all(dimmed); })) {
    std::fprintf(stderr, "overlay_probe: the screen was never dimmed\n");
    return 1;
  }
  if (drag) {
    press_and_drag();
    const bool shown = wait_for([&] {
      for (std::size_t i = 0; i < kInsideDrag.size(); ++i)
        if (!same(inside_before[i], pixel(kInsideDrag[i]))) return false;
      return true;
    });
    if (!shown) {
      std::fprintf(stderr, "overlay_probe: the dragged area never showed\n");
      return 1;
    }
  }
  std::printf("%.1f\n", ms_since(start));
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  if (while_shown != nullptr && std::system(while_shown) != 0) return 1;
  press_combo("Escape");
  if (drag) {
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XTestFakeMotionEvent(display, -1, 5, 5, CurrentTime);
    XFlush(display);
  }
  if (!wait_for([&] { return all(same); })) {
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
    std::fprintf(stderr, "usage: overlay_probe press KEYS | drag KEYS | spawn CMD... | editor CMD...\n");
    return 2;
  }
  display = XOpenDisplay(nullptr);
  conn = xcb_connect(nullptr, nullptr);
  if (display == nullptr || xcb_connection_has_error(conn)) return 1;
  root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 5, 5);
  XSync(display, False);
  const std::string mode = argv[1];
  if (mode == "press") return dim_round([&] { press_combo(argv[2]); }, argc > 3 ? argv[3] : nullptr);
  if (mode == "drag") return dim_round([&] { press_combo(argv[2]); }, nullptr, true);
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
