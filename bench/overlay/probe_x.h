#pragma once
// The session's X server as the overlay probe uses it: input through XTest, pixels read back
// from the root window, the RandR monitors, waits that end in a time-out.
#include <X11/Xlib.h>
#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace probe {

using Clock = std::chrono::steady_clock;

struct Rgb {
  int r, g, b;
};
struct Point {
  int x, y;
};
struct Rect {
  int x, y, width, height;
  bool contains(Point p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

extern Display* display;  // XTest input
extern xcb_connection_t* conn;  // pixel reads and events
extern xcb_window_t root;

// Opens both connections; false when there is no display.
bool connect();

// One pixel through GetImage.
Rgb pixel(Point p);

// Rectangles of the root read through MIT-SHM: one request per read, the pixels in shared memory.
class ShmReads {
 public:
  explicit ShmReads(int max_pixels);
  ~ShmReads();
  ShmReads(const ShmReads&) = delete;
  ShmReads& operator=(const ShmReads&) = delete;

  // The pixels of `area`, row by row; exits with a message when the server does not answer.
  const std::vector<Rgb>& read(Rect area);

 private:
  int max_pixels_;
  int shm_id_ = -1;
  void* memory_ = nullptr;
  uint32_t segment_ = 0;
  std::vector<Rgb> pixels_;
};

// The RandR monitors, left-most first.
std::vector<Rect> monitors();
// Points on a grid inside each monitor, away from a pointer at (5,5), its guides and magnifier.
std::vector<Point> grid_points();

// Dimmed: every channel of a bright enough sample is between 20 % and 85 % of what it was.
bool dimmed(Rgb was, Rgb now);
bool same(Rgb a, Rgb b);
// Shaded: clearly darker than it was, no channel brighter.
bool shaded(Rgb was, Rgb now);

// Points of the screen with the colours they showed when taken.
struct Samples {
  explicit Samples(std::vector<Point> at);
  // Whether test(then, now) holds for every point as the screen shows it now (read through GetImage,
  // or through `reads`).
  bool all(bool (*test)(Rgb, Rgb)) const;
  bool all(bool (*test)(Rgb, Rgb), ShmReads& reads) const;

  std::vector<Point> points;
  std::vector<Rgb> before;
};

// Polls `done` every half millisecond; false once `seconds` have passed.
bool wait_for(const std::function<bool()>& done, double seconds = 60);
double ms_since(Clock::time_point start);
double median(std::vector<double> values);

// Presses and releases keys such as "ctrl+shift+2" or "Escape".
void press_combo(const std::string& combo);
void move_pointer(int x, int y);
void button(bool down);

// Starts argv[0] found on PATH; exits with a message when it cannot.
pid_t spawn(char** argv);

// Exits with `why` on standard error: a failed figure says why.
[[noreturn]] void fail(const std::string& why);

}  // namespace probe
