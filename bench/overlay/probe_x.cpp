/*
 * Drives the X server for the overlay measurements: keys, motion and clicks are faked through
 * XTest on an Xlib connection, and root-window pixels are read back on a separate XCB connection.
 * connect() has to succeed first, because the other X calls use the globals it fills. Samples
 * keeps the colours its points had when it was built and later compares them with the screen
 * through a test such as dimmed, same or shaded, which a caller can repeat through wait_for. Fatal
 * conditions print a reason and end the process.
 */
#include "probe_x.h"

#include <X11/extensions/XTest.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

extern char** environ;

namespace probe {

Display* display = nullptr;
xcb_connection_t* conn = nullptr;
xcb_window_t root = 0;

bool connect() {
  display = XOpenDisplay(nullptr);
  conn = xcb_connect(nullptr, nullptr);
  if (display == nullptr || xcb_connection_has_error(conn)) return false;
  root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
  return true;
}

Rgb pixel(Point p) {
  auto cookie = xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(p.x),
                              static_cast<int16_t>(p.y), 1, 1, ~0u);
  auto* reply = xcb_get_image_reply(conn, cookie, nullptr);
  // Minus one in each channel marks a failed read, a value no real pixel can have.
  if (reply == nullptr) return {-1, -1, -1};
  const uint8_t* d = xcb_get_image_data(reply);
  // The bytes are taken as blue, green, red, so red comes from index 2.
  Rgb c{d[2], d[1], d[0]};
  std::free(reply);
  return c;
}

// Needs a working conn. Each step that fails ends the process, so a constructed object has a
// segment attached on both sides.
ShmReads::ShmReads(int max_pixels) : max_pixels_(max_pixels) {
  auto* version = xcb_shm_query_version_reply(conn, xcb_shm_query_version(conn), nullptr);
  if (version == nullptr) fail("the X server has no MIT-SHM");
  std::free(version);
  // Four bytes per pixel: 1920 by 1080 pixels take 8,294,400 bytes.
  shm_id_ = shmget(IPC_PRIVATE, static_cast<size_t>(max_pixels) * 4, IPC_CREAT | 0600);
  if (shm_id_ < 0) fail("no shared memory segment");
  memory_ = shmat(shm_id_, nullptr, 0);
  if (memory_ == reinterpret_cast<void*>(-1)) fail("the shared memory segment does not attach");
  segment_ = xcb_generate_id(conn);
  // The check waits for the server's answer, so its attach is settled before the segment is marked
  // for removal. The final 0 leaves the segment writable, which the server needs to put pixels
  // into it.
  auto* error = xcb_request_check(conn, xcb_shm_attach_checked(conn, segment_, static_cast<uint32_t>(shm_id_), 0));
  // Marked for removal now, it goes away with the last detach, also when the probe is killed.
  shmctl(shm_id_, IPC_RMID, nullptr);
  // Tested only after the removal mark, so exiting here leaves no segment behind.
  if (error != nullptr) fail("the X server does not attach the shared memory");
}

ShmReads::~ShmReads() {
  xcb_shm_detach(conn, segment_);
  // XCB only queues the detach; the flush sends it without waiting for an answer.
  xcb_flush(conn);
  shmdt(memory_);
}

// The result refers to pixels_, so the next read overwrites it; copy what has to outlive that.
const std::vector<Rgb>& ShmReads::read(Rect area) {
  if (area.width * area.height > max_pixels_) fail("a read larger than its shared memory");
  auto cookie = xcb_shm_get_image(conn, root, static_cast<int16_t>(area.x), static_cast<int16_t>(area.y),
                                  static_cast<uint16_t>(area.width), static_cast<uint16_t>(area.height), ~0u,
                                  XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0);
  // Waiting for the reply is what makes the memory ready: the server has written the pixels by the
  // time it answers.
  auto* reply = xcb_shm_get_image_reply(conn, cookie, nullptr);
  if (reply == nullptr) fail("a shared-memory read of the screen failed");
  std::free(reply);
  const auto* words = static_cast<const uint32_t*>(memory_);
  pixels_.resize(static_cast<size_t>(area.width) * area.height);
  // Each word holds red, green and blue from bit 16 down: 0x00204060 becomes 32, 64, 96.
  for (size_t i = 0; i < pixels_.size(); ++i)
    pixels_[i] = {static_cast<int>(words[i] >> 16 & 255), static_cast<int>(words[i] >> 8 & 255),
                  static_cast<int>(words[i] & 255)};
  return pixels_;
}

std::vector<Rect> monitors() {
  std::vector<Rect> out;
  // The 1 asks for active monitors only.
  auto* reply = xcb_randr_get_monitors_reply(conn, xcb_randr_get_monitors(conn, root, 1), nullptr);
  if (reply == nullptr) return out;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it))
    out.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
  std::free(reply);
  std::sort(out.begin(), out.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
  return out;
}

// Four columns at odd eighths of the width and three rows at quarters of the height, each shifted
// by 3 px. A 1920 by 1080 monitor at the origin gives x 243, 723, 1203, 1683 and y 273, 543, 813.
std::vector<Point> grid_points() {
  std::vector<Point> points;
  for (const auto& m : monitors())
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 3; ++j) points.push_back({m.x + m.width * (2 * i - 1) / 8 + 3, m.y + m.height * j / 4 + 3});
  return points;
}

Samples::Samples(std::vector<Point> at) : points(std::move(at)) {
  for (auto p : points) before.push_back(pixel(p));
}

// Stops at the first point that fails, which saves the remaining round trips; with no points it
// holds.
bool Samples::all(bool (*test)(Rgb, Rgb)) const {
  for (std::size_t i = 0; i < points.size(); ++i)
    if (!test(before[i], pixel(points[i]))) return false;
  return true;
}

bool Samples::all(bool (*test)(Rgb, Rgb), ShmReads& reads) const {
  for (std::size_t i = 0; i < points.size(); ++i)
    if (!test(before[i], reads.read({points[i].x, points[i].y, 1, 1}).front())) return false;
  return true;
}

// A channel that was 200 passes from 40 to 170. Channels below 40 are skipped as too dark to
// judge, so a sample dark in all three passes whatever it shows now.
bool dimmed(Rgb was, Rgb now) {
  for (auto [a, b] : {std::pair{was.r, now.r}, {was.g, now.g}, {was.b, now.b}}) {
    if (a < 40) continue;
    if (b > a * 0.85 || b < a * 0.2) return false;
  }
  return true;
}

// The tolerance of 6 is for the three differences summed, not for each channel.
bool same(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 6; }

// The 2 allows slight noise upwards per channel, while the sum has to fall by more than 12: from
// 100, 100, 100 to 95, 95, 95 is a drop of 15 and counts, to 96, 96, 96 is 12 and does not.
bool shaded(Rgb was, Rgb now) {
  if (now.r > was.r + 2 || now.g > was.g + 2 || now.b > was.b + 2) return false;
  return (was.r + was.g + was.b) - (now.r + now.g + now.b) > 12;
}

bool wait_for(const std::function<bool()>& done, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the clock, so one that already holds succeeds even with a zero
  // time-out.
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // With an even count this is the lower of the two middle values: index 1 of four.
  return values[(values.size() - 1) / 2];
}

namespace {

void key(KeySym sym, bool down) {
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, CurrentTime);
}

}  // namespace

// Splits at each plus sign and maps ctrl and shift to their left-hand keysyms; other parts must
// already be X keysym names. Keys go down in the order written and up in reverse, so modifiers are
// held around the last key.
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
  // Nothing here waits for a reply, so without the flush the events could sit in Xlib's buffer
  // while pixels are polled on the other connection.
  XFlush(display);
}

void move_pointer(int x, int y) {
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XFlush(display);
}

void button(bool down) {
  XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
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

void fail(const std::string& why) {
  std::fprintf(stderr, "overlay_probe: %s\n", why.c_str());
  std::exit(1);
}

}  // namespace probe
