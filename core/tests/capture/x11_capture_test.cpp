// Captures and window lists of the real virtual X session: two RandR monitors, openbox.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <glib.h>

#include "capture/capture.h"
#include "platform/x11_capture_source.h"
#include "support/process_maps.h"
#include "test_desktop.h"

namespace plavo_lib::capture {
namespace {

using testing::eventually;
using testing::pattern_rgba;
using testing::TestDesktop;
using testing::WindowSpec;

// Packs red into the lowest byte, as pattern_rgba() does, so the two can be compared directly. The
// alpha byte is widened to unsigned before its shift, since 255 << 24 does not fit a signed int.
std::uint32_t rgba_at(const Image& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = &image->pixels[(std::size_t{y} * image->width + x) * 4];
  return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}

// The first pixel that differs from the pattern at the given root offset, or "" when none does.
std::string pattern_mismatch(const Image& image, std::int32_t left, std::int32_t top) {
  // A single text result keeps a wrong capture from producing a failure for each of more than a
  // million pixels.
  for (std::uint32_t y = 0; y < image->height; ++y) {
    for (std::uint32_t x = 0; x < image->width; ++x) {
      if (rgba_at(image, x, y) !=
          pattern_rgba(left + static_cast<std::int32_t>(x), top + static_cast<std::int32_t>(y))) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return "";
}

// Turns the 0xRRGGBB of a WindowSpec into the order of rgba_at(): red and blue change places,
// green stays and alpha is full. 0xc04020 becomes 0xff2040c0.
std::uint32_t rgba_of(std::uint32_t rgb) {
  return (rgb >> 16 & 0xff) | (rgb & 0xff00) | (rgb & 0xff) << 16 | 0xff000000u;
}

// Keeps the order of the entries, not that of `ours`, so a comparison also checks the stacking.
// Windows of the session that the test did not open drop out.
std::vector<std::uint32_t> ids_among(const std::vector<WindowEntry>& entries, const std::vector<xcb_window_t>& ours) {
  std::vector<std::uint32_t> out;
  for (const auto& e : entries) {
    if (std::ranges::find(ours, e.id) != ours.end()) out.push_back(e.id);
  }
  return out;
}

// The parent serves as the foreign owner: its pid differs from ours, and it has an entry under
// /proc from which a name can be read.
const std::uint32_t kOtherPid = static_cast<std::uint32_t>(getppid());
const std::uint32_t kOwnPid = static_cast<std::uint32_t>(getpid());

// Each test gets a fresh desktop, whose destructor takes the test's windows away again.
class X11Capture : public ::testing::Test {
 protected:
  TestDesktop desktop;
};

// The program's main loop, on which the display scale is read and idle work runs. Without one,
// the first of several threads to ask takes the loop's context for itself and the others wait.
class MainLoopThread {
 public:
  // loop_ is declared before thread_ and so exists when the thread starts. The wait matters for
  // the destructor: a quit that came before g_main_loop_run would be lost, because the run marks
  // the loop as running again, and the join would not return.
  MainLoopThread() : loop_(g_main_loop_new(nullptr, FALSE)), thread_([this] { g_main_loop_run(loop_); }) {
    eventually([this] { return g_main_loop_is_running(loop_) == TRUE; });
  }
  // The loop may be released only after the thread has left it, so the join stands between quit
  // and unref.
  ~MainLoopThread() {
    g_main_loop_quit(loop_);
    thread_.join();
    g_main_loop_unref(loop_);
  }
  MainLoopThread(const MainLoopThread&) = delete;
  MainLoopThread& operator=(const MainLoopThread&) = delete;

 private:
  GMainLoop* loop_;
  std::thread thread_;
};

// Linux names System V shared memory "/SYSV" and its key in a process's memory map, so the name
// shows whether a segment is still attached.
bool maps_shared_segment() { return plavo_test::maps_name("/SYSV"); }

TEST_F(X11Capture, DisplaysAreTheMonitorsAndMatchThePaintedPattern) {
  desktop.paint_pattern();
  auto all = capture_all_displays();
  ASSERT_TRUE(all) << capture_error_debug(all.error());
  ASSERT_EQ(all->size(), 2u);
  const Rect frames[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  for (std::size_t i = 0; i < 2; ++i) {
    const CapturedDisplay& d = (*all)[i];
    EXPECT_EQ(d.frame, frames[i]);
    EXPECT_EQ(d.scale, 1);
    ASSERT_EQ(d.image->width, frames[i].width);
    ASSERT_EQ(d.image->height, frames[i].height);
    // Pixel 0,0 of an image lies at the display's root offset, so the right display is compared
    // with the pattern from x = 1920 on. Two displays in the wrong order would fail here.
    EXPECT_EQ(pattern_mismatch(d.image, static_cast<std::int32_t>(frames[i].x), 0), "") << "display " << i;
  }
  EXPECT_NE((*all)[0].display_id, (*all)[1].display_id);

  auto right = capture_display_by_id((*all)[1].display_id);
  ASSERT_TRUE(right);
  EXPECT_EQ(pattern_mismatch(right->image, 1920, 0), "");

  // Each display's pixels through the plain GetImage road are the same as through shared memory.
  platform::X11CaptureSource remote({.use_shm = false});
  auto plain = capture_all_displays(remote);
  ASSERT_TRUE(plain) << capture_error_debug(plain.error());
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ((*plain)[i].image->pixels, (*all)[i].image->pixels);
}

TEST_F(X11Capture, PointerPicksTheDisplayOrFindsNone) {
  // 2500 lies between 1920 and 3199, on the right display.
  desktop.warp_pointer(2500, 300);
  auto under = capture_display_at_cursor();
  ASSERT_TRUE(under);
  EXPECT_EQ(under->frame, (Rect{1920, 0, 1280, 1024}));
  // An id that no display has falls back to the display under the pointer and is not an error.
  auto unknown = capture_display_by_id(12345);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->display_id, under->display_id);
  EXPECT_EQ(cursor_position_physical()->x, 2500);

  // Below the shorter right monitor lies screen that no monitor shows, and none is primary.
  desktop.warp_pointer(2500, 1050);
  // The right display ends at y = 1023, so 1050 is on the root but on neither monitor.
  auto none = capture_display_at_cursor();
  ASSERT_FALSE(none);
  EXPECT_EQ(capture_error_text(none.error()), "Kein Bildschirm gefunden");
  // The pointer's position does not depend on a display being found: off the monitors it comes
  // back unscaled.
  const LogicalPoint p = cursor_position();
  EXPECT_EQ(p.x, 2500);
  EXPECT_EQ(p.y, 1050);
}

TEST_F(X11Capture, AScaleOfTwoHalvesFramesButNotImages) {
  // The factor is injected for this source alone, so no desktop setting has to change.
  platform::X11CaptureSource scaled({.window_scale = [] { return std::optional<float>(2); }});
  auto all = capture_all_displays(scaled);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2u);
  // The position is halved as well as the size: 1920 / 2 = 960, 1280 / 2 = 640, 1024 / 2 = 512.
  // The image keeps its 1280 pixels across.
  EXPECT_EQ((*all)[1].frame, (Rect{960, 0, 640, 512}));
  EXPECT_EQ((*all)[1].scale, 2);
  EXPECT_EQ((*all)[1].image->width, 1280u);

  // Odd coordinates show that halves survive: 2501 / 2 is 1250.5, which whole numbers would cut to
  // 1250.
  desktop.warp_pointer(2501, 301);
  const LogicalPoint p = cursor_position(scaled);
  EXPECT_EQ(p.x, 1250.5);
  EXPECT_EQ(p.y, 150.5);

  const xcb_window_t w =
      desktop.open_window({.x = 2000, .y = 100, .title = "halb", .wm_class = "Halb", .pid = kOtherPid});
  auto entries = list_windows(scaled);
  ASSERT_TRUE(entries);
  auto entry = std::ranges::find(*entries, w, &WindowEntry::id);
  ASSERT_NE(entry, entries->end());
  const auto e = desktop.extents(w);
  // 300.0 makes this a floating-point division, so an odd sum of client and decoration keeps its
  // half. The image checked further down has the same sum undivided, since it is counted in
  // pixels.
  EXPECT_EQ(entry->frame.width, (300.0 + e.left + e.right) / 2);
  auto shot = capture_window(w, scaled);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->scale, 2);
  EXPECT_EQ(shot->image->width, 300 + e.left + e.right);
}

TEST_F(X11Capture, ListsCapturableWindowsFrontMostFirst) {
  const xcb_window_t big = desktop.open_window({.x = 200,
                                                .y = 150,
                                                .width = 300,
                                                .height = 200,
                                                .rgb = 0xc04020,
                                                .title = "Große Ansicht",
                                                .wm_class = "Grossansicht",
                                                .pid = kOtherPid});
  const xcb_window_t narrow =
      desktop.open_window({.x = 700, .title = "schmal", .wm_class = "Schmal", .pid = kOtherPid, .decorated = false});
  // One pixel below the 40 x 40 of `smallest`, which is listed: the two windows hold the size
  // limit from both sides. Neither has a decoration, so frame and client agree.
  desktop.set_frame_size(narrow, 39, 300);
  const xcb_window_t hidden =
      desktop.open_window({.x = 900, .title = "versteckt", .wm_class = "Versteckt", .pid = kOtherPid});
  desktop.minimise(hidden);
  const xcb_window_t smallest =
      desktop.open_window({.x = 1100, .title = "klein", .pid = kOtherPid, .decorated = false});
  desktop.set_frame_size(smallest, 40, 40);
  const xcb_window_t mine = desktop.open_window({.x = 1300, .title = "eigenes", .wm_class = "Plavo", .pid = kOwnPid});

  auto entries = list_windows();
  ASSERT_TRUE(entries) << capture_error_debug(entries.error());
  // `narrow` is too small, `hidden` is minimised and `mine` belongs to this process, so two
  // remain. `smallest` was opened after `big` and stands in front of it.
  EXPECT_EQ(ids_among(*entries, {big, narrow, hidden, smallest, mine}), (std::vector<std::uint32_t>{smallest, big}));

  const auto e = desktop.extents(big);
  const WindowEntry& entry = *std::ranges::find(*entries, big, &WindowEntry::id);
  EXPECT_EQ(entry.app, "Grossansicht");
  EXPECT_EQ(entry.title, "Große Ansicht");
  EXPECT_EQ(entry.pid, kOtherPid);
  // The client area is 300 x 200; a listed frame includes the decoration on both sides.
  EXPECT_EQ(entry.frame.width, 300 + e.left + e.right);
  EXPECT_EQ(entry.frame.height, 200 + e.top + e.bottom);

  // Without WM_CLASS the application is the owning process's name.
  std::ifstream comm("/proc/" + std::to_string(kOtherPid) + "/comm");
  // Read from the same place at run time, as the parent's name depends on how the tests were
  // started.
  std::string parent;
  std::getline(comm, parent);
  const WindowEntry& plain = *std::ranges::find(*entries, smallest, &WindowEntry::id);
  EXPECT_EQ(plain.app, parent);
  EXPECT_EQ(plain.frame.width, 40);
  EXPECT_EQ(plain.frame.height, 40);

  // The frame places the window: the window's own colour lies inside its decoration there.
  // The window manager places and draws in its own time (on either monitor), so the display under
  // the window is read until it shows the window where its frame says.
  std::uint32_t seen = 0;
  EXPECT_TRUE(eventually([&] {
    auto now = list_windows();
    if (!now) return false;
    auto it = std::ranges::find(*now, big, &WindowEntry::id);
    if (it == now->end()) return false;
    // Five pixels inside the client's corner, past the decoration. Moving the pointer there also
    // picks the monitor that is captured next.
    desktop.warp_pointer(static_cast<std::int16_t>(it->frame.x + e.left + 5), static_cast<std::int16_t>(it->frame.y + e.top + 5));
    auto screen = capture_display_at_cursor();
    if (!screen) return false;
    // Window frames are root positions, while the image starts at its display's corner. The
    // display's origin is taken off first; a window at x = 2000 starts at column 80 of the right
    // display.
    seen = rgba_at(screen->image, static_cast<std::uint32_t>(it->frame.x - screen->frame.x) + e.left + 5,
                   static_cast<std::uint32_t>(it->frame.y - screen->frame.y) + e.top + 5);
    return seen == rgba_of(0xc04020);
  })) << "last pixel " << std::hex << seen;
  auto shot = capture_window(big);
  ASSERT_TRUE(shot) << capture_error_debug(shot.error());
  EXPECT_EQ(shot->scale, 1);
  ASSERT_EQ(shot->image->width, static_cast<std::uint32_t>(entry.frame.width));
  // The middle of the client and then its last pixel, 299,199, checked against the window's own
  // colour: an image cut short or shifted by the decoration would miss the second.
  EXPECT_EQ(rgba_at(shot->image, e.left + 150, e.top + 100), rgba_of(0xc04020));
  EXPECT_EQ(rgba_at(shot->image, e.left + 299, e.top + 199), rgba_of(0xc04020));

  // An id that belongs to no window of the session.
  EXPECT_EQ(capture_error_text(capture_window(0x7ffffff).error()), "Kein passendes Fenster gefunden");
  // Where a minimised window was, the screen shows other windows: no image of it.
  EXPECT_EQ(capture_error_text(capture_window(hidden).error()), "Bildschirmaufnahme: Das Fenster ist minimiert");
}

TEST_F(X11Capture, ActiveWindowPassesOverOurOwn) {
  const xcb_window_t back = desktop.open_window({.x = 100, .title = "hinten", .wm_class = "Hinten", .pid = kOtherPid});
  const xcb_window_t front = desktop.open_window({.x = 500, .title = "vorn", .wm_class = "Vorn", .pid = kOtherPid});
  // `front` was opened later, so without this activation it would be the one on top.
  desktop.activate(back);
  auto active = active_window();
  ASSERT_TRUE(active) << capture_error_debug(active.error());
  EXPECT_EQ(active->id, back);
  EXPECT_EQ(active->title, "hinten");

  const xcb_window_t mine = desktop.open_window({.x = 900, .title = "eigenes", .wm_class = "Plavo", .pid = kOwnPid});
  // With our own window in the foreground, the active window has to be the first entry of the
  // list, which leaves out windows of this process.
  desktop.activate(mine);
  auto entries = list_windows();
  ASSERT_TRUE(entries);
  ASSERT_FALSE(entries->empty());
  active = active_window();
  ASSERT_TRUE(active);
  EXPECT_NE(active->id, mine);
  EXPECT_EQ(active->id, entries->front().id);
  EXPECT_EQ(active->id, back);  // raised above `front` by its activation
  (void)front;
}

TEST_F(X11Capture, UsableFromSeveralThreadsAtOnce) {
  MainLoopThread loop;
  desktop.paint_pattern();
  std::vector<std::string> failures(4);
  std::vector<std::thread> threads;
  // Each thread writes to its own element of a vector that no longer grows, so no lock is needed.
  // The strings are checked after the joins, in the test's own thread.
  for (std::size_t i = 0; i < failures.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 3; ++round) {
        auto all = capture_all_displays();
        auto windows = list_windows();
        if (!all || all->size() != 2 || !windows) {
          // `all` and `windows` are checked before the pattern, since back() needs a display to be
          // there. A later round can overwrite the text but does not clear it, so a failure in any
          // round remains visible.
          failures[i] = "capture failed";
        } else if (auto bad = pattern_mismatch(all->back().image, 1920, 0); !bad.empty()) {
          failures[i] = bad;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& f : failures) EXPECT_EQ(f, "");
}

TEST_F(X11Capture, SharedMemoryGoesBackAfterAPauseAndComesAgainForTheNextGrab) {
  // The segment is given back by idle work on the main loop; with no loop running, the wait below
  // would run out.
  MainLoopThread loop;
  desktop.paint_pattern();
  auto first = capture_all_displays();
  ASSERT_TRUE(first && first->size() == 2);
  EXPECT_TRUE(maps_shared_segment());  // kept for the grabs that follow
  EXPECT_TRUE(eventually([] { return !maps_shared_segment(); }));
  // The second grab has to attach shared memory anew, and the pattern check shows that its pixels
  // are as good as those of the first.
  auto again = capture_all_displays();
  ASSERT_TRUE(again && again->size() == 2);
  EXPECT_EQ(pattern_mismatch(again->back().image, 1920, 0), "");
}

// Runs last: it ends the session's window manager.
TEST_F(X11Capture, WithoutWindowManagerListsTheRootsMappedChildren) {
  const xcb_window_t managed =
      desktop.open_window({.x = 300, .y = 300, .title = "übrig", .wm_class = "Uebrig", .pid = kOtherPid});
  desktop.activate(managed);
  ASSERT_EQ(std::system("openbox --exit"), 0);
  // When the manager goes, its frame goes too and the server hands the client back to the root.
  // The list is read only after that, since until then the root's child is the frame and not
  // `managed`.
  ASSERT_TRUE(eventually([&] {
    xcb_connection_t* c = desktop.xcb();
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, managed), nullptr), &std::free);
    return tree && tree->parent == desktop.root();
  }));
  // With no manager left, nothing sets the client list or the frame extents, so open_window()
  // would wait its full five seconds in vain; managed = false returns right after the mapping.
  const xcb_window_t later = desktop.open_window(
      {.x = 600, .y = 300, .title = "später", .wm_class = "Spaeter", .pid = kOtherPid, .managed = false});

  auto entries = list_windows();
  ASSERT_TRUE(entries) << capture_error_debug(entries.error());
  // The order now comes from the root's children: `later` was mapped last and lies on top of
  // `managed`.
  EXPECT_EQ(ids_among(*entries, {managed, later}), (std::vector<std::uint32_t>{later, managed}));
  const WindowEntry& entry = *std::ranges::find(*entries, later, &WindowEntry::id);
  // Nothing decorates the window, so its frame is the client area exactly as asked: 300 x 200, the
  // defaults of WindowSpec, at 600,300.
  EXPECT_EQ(entry.frame, (Rect{600, 300, 300, 200}));
  EXPECT_EQ(entry.app, "Spaeter");
  // The manager's last active window is no longer the foreground: the front-most one serves.
  EXPECT_EQ(active_window()->id, later);
}

}  // namespace
}  // namespace plavo_lib::capture
