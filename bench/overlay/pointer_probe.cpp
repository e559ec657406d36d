#include "pointer_probe.h"

#include <poll.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "probe_x.h"
#include "process_cpu.h"

namespace probe {
namespace {

using std::chrono::milliseconds;

constexpr Point kHome{5, 5};
constexpr int kStepPx = 10;
constexpr auto kStepApart = milliseconds(50);
constexpr int kFrameMotions = 250;
constexpr int kFramePx = 2;
constexpr auto kFrameApart = milliseconds(8);

// How an overlay is opened: a shortcut pressed, or a reference tool started each time.
class Opener {
 public:
  Opener(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[0]) == "keys") keys_ = argv[1];
    else if (argc >= 2 && std::string(argv[0]) == "spawn") command_ = argv + 1;
    else fail("an opener is `keys COMBO` or `spawn CMD...`");
  }
  void open() {
    if (command_ == nullptr) press_combo(keys_);
    else started_.push_back(spawn(command_));
  }
  // The CPU seconds of the tools started since the last call, once they have ended.
  double reap() {
    double sum = 0;
    for (pid_t pid : started_) {
      const double used = reap_cpu_seconds(pid, 20);
      if (used < 0) fail("the reference tool did not end after its overlay closed");
      sum += used;
    }
    started_.clear();
    return sum;
  }

 private:
  std::string keys_;
  char** command_ = nullptr;
  std::vector<pid_t> started_;
};

// Where the pointer goes on the left-most monitor. A selection from `start` to `corner` whose
// right edge moves right; its edge is read on a row 20 px above the vertical middle, clear of a
// handle a tool may draw at the middle of a side, of the size label above the top-left corner
// and of the magnifier beyond the pointer. Hovering starts at `hover`; its vertical guide is read
// at `guide_y`, far above the pointer, its horizontal guide and its magnifier.
struct Layout {
  explicit Layout(const Rect& m)
      : monitor(m), start{m.x + 200, m.y + 200}, corner{m.x + 500, m.y + 600}, row_y(m.y + 380),
        hover{m.x + 400, m.y + 700}, guide_y(m.y + 200) {}
  Rect monitor;
  Point start, corner;
  int row_y;
  Point hover;
  int guide_y;
  // The row the right edge crosses on its way, with room on both sides.
  Rect row() const { return {corner.x - 16, row_y, 16 + kFrameMotions * kFramePx + 16, 1}; }
};

Layout left_layout() {
  const auto all = monitors();
  if (all.empty()) fail("no RandR monitor");
  return Layout(all.front());
}

void sleep_ms(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }

// The screen as it was: grid samples for "shaded everywhere" and "back as before", and the row.
struct Before {
  Before(const Layout& layout, ShmReads& reads)
      : screen(grid_points()), row(reads.read(layout.row())) {}
  Samples screen;
  std::vector<Rgb> row;
};

void open_overlay(Opener& opener, const Before& before) {
  move_pointer(kHome.x, kHome.y);
  opener.open();
  if (!wait_for([&] { return before.screen.all(dimmed); }, 30)) fail("the screen was never shaded");
}

// Escape with or without the button held, then the screen as it was; the CPU the started tools used.
double close_overlay(Opener& opener, const Before& before, bool held) {
  press_combo("Escape");
  if (held) button(false);
  move_pointer(kHome.x, kHome.y);
  if (!wait_for([&] { return before.screen.all(same); }, 30)) fail("the screen did not come back after Escape");
  const double used = opener.reap();
  sleep_ms(400);
  return used;
}

// Whether the three pixels 5 to 3 px left of `edge` on the row show the desktop as it was.
bool inside_edge(const Layout& layout, const Before& before, ShmReads& reads, int edge) {
  const Rect row = layout.row();
  const auto& now = reads.read({edge - 5, row.y, 3, 1});
  for (int i = 0; i < 3; ++i)
    if (!same(before.row[static_cast<size_t>(edge - 5 - row.x + i)], now[static_cast<size_t>(i)])) return false;
  return true;
}

// Presses at `start` and drags on as a hand does, a move every 8 ms to `corner` (every other one
// 1 px lower, so that each is a motion), until `shown`; false after `seconds`. A tool may take
// the first motion of a press as the drag's start, so the first one is small.
bool drag_until(const Layout& layout, const std::function<bool()>& shown, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  button(true);
  move_pointer(layout.start.x + 5, layout.start.y + 5);
  for (int k = 0; Clock::now() < end; ++k) {
    if (wait_for(shown, std::chrono::duration<double>(kFrameApart).count())) return true;
    move_pointer(layout.corner.x, layout.corner.y + k % 2);
  }
  return false;
}

// Drags from `start` to `corner` and waits until the selection shows.
void begin_drag(const Layout& layout, const Before& before, ShmReads& reads) {
  move_pointer(layout.start.x, layout.start.y);
  sleep_ms(30);
  auto edge_shown = [&] { return inside_edge(layout, before, reads, layout.corner.x); };
  if (!drag_until(layout, edge_shown, 30)) fail("the dragged selection never showed");
  move_pointer(layout.corner.x, layout.corner.y);
  sleep_ms(300);  // the last of those moves painted too
}

// Sends a move at `at` and waits until `shown`; the milliseconds from the move. Then waits for
// the rest of the step's interval.
double timed_step(Point at, const std::function<bool()>& shown, const char* what) {
  const auto start = Clock::now();
  move_pointer(at.x, at.y);
  if (!wait_for(shown, 10)) fail(std::string(what) + " at x " + std::to_string(at.x) + " never showed");
  const double ms = ms_since(start);
  std::this_thread::sleep_until(start + kStepApart);
  return ms;
}

void drag_steps(const Layout& layout, const Before& before, ShmReads& reads, int steps, std::vector<double>& out) {
  begin_drag(layout, before, reads);
  for (int k = 1; k <= steps; ++k) {
    const int edge = layout.corner.x + k * kStepPx;
    out.push_back(timed_step({edge, layout.corner.y}, [&] { return inside_edge(layout, before, reads, edge); },
                             "the selection's right edge"));
  }
}

// A guide over the shade: every channel well above the shaded pixel it lies on.
bool lit(Rgb was, Rgb now) {
  for (auto [a, b] : {std::pair{was.r, now.r}, {was.g, now.g}, {was.b, now.b}})
    if (b - a < std::max(8.0, (255 - a) * 0.3)) return false;
  return true;
}

// Whether the vertical guide shows at x (one of x-1..x+1, against what they showed before).
bool guide_at(const Layout& layout, ShmReads& reads, int x, const std::vector<Rgb>& unlit) {
  const auto& now = reads.read({x - 1, layout.guide_y, 3, 1});
  for (size_t i = 0; i < 3; ++i)
    if (lit(unlit[i], now[i])) return true;
  return false;
}

void hover_steps(const Layout& layout, ShmReads& reads, int steps, std::vector<double>& out) {
  auto unlit = reads.read({layout.hover.x - 1, layout.guide_y, 3, 1});
  move_pointer(layout.hover.x, layout.hover.y);
  if (!wait_for([&] { return guide_at(layout, reads, layout.hover.x, unlit); }, 30))
    fail("the vertical guide never showed at the hovering pointer");
  sleep_ms(100);
  for (int k = 1; k <= steps; ++k) {
    const int x = layout.hover.x + k * kStepPx;
    unlit = reads.read({x - 1, layout.guide_y, 3, 1});
    out.push_back(timed_step({x, layout.hover.y}, [&] { return guide_at(layout, reads, x, unlit); }, "the guide"));
  }
}

int run_steps(bool drag, int rounds, int steps, Opener& opener) {
  const Layout layout = left_layout();
  ShmReads reads(layout.row().width);
  std::vector<double> all;
  for (int r = 0; r < rounds; ++r) {
    const Before before(layout, reads);
    open_overlay(opener, before);
    if (drag) drag_steps(layout, before, reads, steps, all);
    else hover_steps(layout, reads, steps, all);
    close_overlay(opener, before, drag);
  }
  std::printf("%.1f\n", median(all));
  return 0;
}

// The right edge on the row: the first pixel from the left that is not the desktop as it was,
// followed by shaded ones (what a read caught half painted or covered counts as none: -1).
int edge_on_row(const std::vector<Rgb>& was, const std::vector<Rgb>& now) {
  size_t i = 0;
  while (i < now.size() && same(was[i], now[i])) ++i;
  if (i == 0 || i + 9 > now.size()) return -1;
  for (size_t j = i + 3; j < i + 9; ++j)
    if (!shaded(was[j], now[j])) return -1;
  return static_cast<int>(i);
}

// The distinct edge positions seen painted while the pointer drags 250 x 2 px, the first one not
// counted; reads go on after the last motion until its position shows.
int drag_frames(const Layout& layout, const Before& before, ShmReads& reads) {
  const Rect row = layout.row();
  const int first = edge_on_row(before.row, reads.read(row));
  if (first < 0) fail("no selection edge on the probe row before the drag");
  const int last = first + kFrameMotions * kFramePx;
  std::set<int> seen;
  const auto start = Clock::now();
  int sent = 0;
  bool done = false;
  const auto end = start + kFrameApart * kFrameMotions + std::chrono::seconds(10);
  while (!done) {
    while (sent < kFrameMotions && Clock::now() >= start + kFrameApart * (sent + 1)) {
      ++sent;
      move_pointer(layout.corner.x + sent * kFramePx, layout.corner.y);
    }
    const int edge = edge_on_row(before.row, reads.read(row));
    if (edge >= 0) seen.insert(edge);
    done = sent == kFrameMotions && edge == last;
    if (Clock::now() > end) fail("the drag's last position never showed");
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  seen.erase(first);
  return static_cast<int>(seen.size());
}

int run_frames(int rounds, pid_t pid, Opener& opener) {
  const Layout layout = left_layout();
  ShmReads reads(layout.row().width);
  const double cpu_before = pid > 0 ? tree_cpu_seconds(pid) : 0;
  double reaped = 0;
  std::vector<double> counts;
  for (int r = 0; r < rounds; ++r) {
    const Before before(layout, reads);
    open_overlay(opener, before);
    begin_drag(layout, before, reads);
    counts.push_back(drag_frames(layout, before, reads));
    reaped += close_overlay(opener, before, true);
  }
  sleep_ms(1500);  // what closing set going (pages made ready again) belongs to the cycle
  const double cpu = pid > 0 ? tree_cpu_seconds(pid) - cpu_before + reaped : reaped;
  std::printf("%.0f %.3f\n", median(counts), cpu / rounds);
  return 0;
}

// The moment a window covering `monitor` maps, as a MapNotify on the root tells it.
Clock::time_point wait_map(const Rect& monitor) {
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < end) {
    xcb_generic_event_t* event = xcb_poll_for_event(conn);
    if (event == nullptr) {
      if (xcb_connection_has_error(conn)) fail("the X connection broke");
      pollfd fd{xcb_get_file_descriptor(conn), POLLIN, 0};
      poll(&fd, 1, 1);
      continue;
    }
    const auto at = Clock::now();
    bool covers = false;
    if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
      const auto window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
      if (auto* g = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr)) {
        covers = g->x <= monitor.x && g->y <= monitor.y && g->x + g->width >= monitor.x + monitor.width &&
                 g->y + g->height >= monitor.y + monitor.height;
        std::free(g);
      }
    }
    std::free(event);
    if (covers) return at;
  }
  fail("no window covering the monitor mapped");
}

void drop_events() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) std::free(event);
}

int run_input(int rounds, Opener& opener) {
  const Layout layout = left_layout();
  ShmReads reads(1);
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(conn);
  // Inside the dragged area, away from its edges; outside it, the monitor's grid beyond the area,
  // its label and the magnifier at its corner.
  std::vector<Point> inside, outside;
  for (int dx : {60, 150, 240})
    for (int dy : {60, 200, 340}) inside.push_back({layout.start.x + dx, layout.start.y + dy});
  const Rect around{layout.start.x - 40, layout.start.y - 40, layout.corner.x - layout.start.x + 240,
                    layout.corner.y - layout.start.y + 240};
  for (auto p : grid_points())
    if (layout.monitor.contains(p) && !around.contains(p)) outside.push_back(p);
  std::vector<double> values;
  for (int r = 0; r < rounds; ++r) {
    move_pointer(layout.start.x, layout.start.y);
    sleep_ms(50);
    const Samples screen(grid_points()), in(inside), out(outside);
    drop_events();
    opener.open();
    const auto mapped = wait_map(layout.monitor);
    if (!drag_until(layout, [&] { return in.all(same, reads) && out.all(dimmed, reads); }, 30))
      fail("the selection dragged right after the map never showed");
    values.push_back(ms_since(mapped));
    sleep_ms(150);
    press_combo("Escape");
    button(false);
    move_pointer(kHome.x, kHome.y);
    if (!wait_for([&] { return screen.all(same); }, 30)) fail("the screen did not come back after Escape");
    opener.reap();
    sleep_ms(400);
  }
  std::printf("%.1f\n", median(values));
  return 0;
}

int count_arg(const char* text, const char* what) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n < 0) fail(std::string("not a count for ") + what + ": " + text);
  return static_cast<int>(n);
}

}  // namespace

int pointer_mode(int argc, char** argv) {
  const std::string mode = argv[1];
  if (mode == "steps" && argc >= 7) {
    const std::string kind = argv[2];
    if (kind != "drag" && kind != "hover") fail("steps drag|hover");
    Opener opener(argc - 5, argv + 5);
    const int steps = count_arg(argv[4], "steps");
    if (steps * kStepPx > kFrameMotions * kFramePx) fail("too many steps for the row");
    return run_steps(kind == "drag", count_arg(argv[3], "rounds"), steps, opener);
  }
  if (mode == "frames" && argc >= 6) {
    Opener opener(argc - 4, argv + 4);
    return run_frames(count_arg(argv[2], "rounds"), static_cast<pid_t>(count_arg(argv[3], "pid")), opener);
  }
  if (mode == "input" && argc >= 5) {
    Opener opener(argc - 3, argv + 3);
    return run_input(count_arg(argv[2], "rounds"), opener);
  }
  return -1;
}

}  // namespace probe
