// The capture operations over a desktop that can show every case: units, fallbacks, filters,
// order and errors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "capture/capture.h"
#include "fake_capture_source.h"

namespace plavo_lib::capture {
namespace {

using testing::FakeCaptureSource;
using testing::own_pid;
using testing::window;

// Reduces entries to their ids in list order, so one comparison checks both which windows were
// kept and how they were sorted.
std::vector<std::uint32_t> ids(const std::vector<WindowEntry>& entries) {
  std::vector<std::uint32_t> out;
  for (const auto& e : entries) out.push_back(e.id);
  return out;
}

// A scale counts as divisor only when it is finite and above zero; a missing, zero, negative, NaN
// or infinite one leaves the frame as it is, so no division can yield infinite or NaN coordinates.
TEST(CaptureRule, ScaleDividesFramesOrCountsAsOne) {
  struct Case {
    std::optional<float> scale;
    double divisor;
  } cases[] = {{2.0f, 2},
               {0.5f, 0.5},
               {1.25f, 1.25},
               {0.0f, 1},
               {-2.0f, 1},
               {std::nullopt, 1},
               {std::numeric_limits<float>::quiet_NaN(), 1},
               {std::numeric_limits<float>::infinity(), 1}};
  for (const auto& c : cases) {
    FakeCaptureSource source;
    source.display_list = {{.id = 7, .x = -100, .y = 50, .width = 200, .height = 100, .scale = c.scale}};
    auto all = capture_all_displays(source);
    ASSERT_TRUE(all) << capture_error_debug(all.error());
    ASSERT_EQ(all->size(), 1u);
    const CapturedDisplay& d = all->front();
    EXPECT_EQ(d.scale, c.divisor);
    // Position and size are both divided: with scale 2 the frame -100, 50, 200, 100 becomes -50,
    // 25, 100, 50, and with 0.5 it grows to -200, 100, 400, 200. Exact comparison is fine because
    // 2, 0.5 and 1.25 have exact float values.
    EXPECT_EQ(d.frame, (Rect{-100 / c.divisor, 50 / c.divisor, 200 / c.divisor, 100 / c.divisor}));
    EXPECT_EQ(d.display_id, 7u);
    EXPECT_EQ(d.image->width, 200u);  // the image stays in physical pixels
  }

  FakeCaptureSource source;
  source.display_list = {{.id = 1, .width = 100, .height = 100, .scale = 0.5f}};
  source.pointer_position = PhysicalPoint{30, -20};
  // Moves the display up so that it spans y -40 to 60 and holds the pointer at y -20. The pointer
  // is then divided by that display's scale: 30 / 0.5 = 60 and -20 / 0.5 = -40.
  source.display_list[0].y = -40;
  const LogicalPoint p = cursor_position(source);
  EXPECT_EQ(p.x, 60);
  EXPECT_EQ(p.y, -40);
}

TEST(CaptureAllDisplays, KeepsOrderAndFailsAsAWhole) {
  FakeCaptureSource source;
  // A desktop without displays is a success with an empty list, not a no_display error.
  EXPECT_TRUE(capture_all_displays(source)->empty());

  // The ids run against the list order, so sorting by id would show up here.
  source.display_list = {{.id = 3, .width = 10, .height = 10}, {.id = 1, .x = 10, .width = 20, .height = 10}};
  auto all = capture_all_displays(source);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[0].display_id, 3u);
  EXPECT_EQ((*all)[1].display_id, 1u);

  source.capture_error = "GetImage fehlgeschlagen";
  EXPECT_EQ(capture_all_displays(source).error(), CaptureError::system("GetImage fehlgeschlagen"));
  // capture_error is still set, so this also fixes the order: displays are listed before one is
  // captured, and the listing's error is the one returned.
  source.displays_error = "RRGetMonitors fehlgeschlagen";
  EXPECT_EQ(capture_all_displays(source).error(), CaptureError::system("RRGetMonitors fehlgeschlagen"));
}

TEST(CaptureDisplay, ByIdAtCursorAndPrimaryFallback) {
  FakeCaptureSource source;
  source.display_list = {{.id = 10, .width = 100, .height = 100},
                         {.id = 20, .x = 100, .width = 100, .height = 50, .primary = true},
                         {.id = 30, .x = 200, .width = 100, .height = 100, .primary = true}};
  // The choice goes from the known id to the display under the pointer to the first primary one in
  // the list. Display 20 is just 50 high, so the point 150, 80 lies below it and on no display; 20
  // is then chosen as primary, ahead of 30, which is marked primary too. The last case goes
  // through both fallbacks.
  struct Case {
    std::optional<std::uint32_t> id;  // empty: at the cursor
    PhysicalPoint pointer;
    std::uint32_t expected;
  } cases[] = {
      {30, {5, 5}, 30},               // known id, wherever the pointer is
      {99, {5, 5}, 10},               // unknown id: the display under the pointer
      {std::nullopt, {150, 10}, 20},  // under the pointer
      {std::nullopt, {150, 80}, 20},  // in a gap between displays: the first primary one
      {99, {-5, -5}, 20},
  };
  for (const auto& c : cases) {
    source.pointer_position = c.pointer;
    auto shot = c.id ? capture_display_by_id(*c.id, source) : capture_display_at_cursor(source);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->display_id, c.expected);
  }

  // With no primary display left and the pointer outside every display, the last fallback has
  // nothing to offer.
  source.display_list[1].primary = source.display_list[2].primary = false;
  source.pointer_position = PhysicalPoint{500, 500};
  EXPECT_EQ(capture_display_at_cursor(source).error(), CaptureError::no_display());
  EXPECT_EQ(capture_display_by_id(99, source).error(), CaptureError::no_display());

  source.pointer_position = std::unexpected(std::string("QueryPointer fehlgeschlagen"));
  EXPECT_EQ(capture_display_at_cursor(source).error(), CaptureError::system("QueryPointer fehlgeschlagen"));
  EXPECT_EQ(cursor_position_physical(source).error(), "QueryPointer fehlgeschlagen");
  // Unlike the two calls above, cursor_position reports no error: an unreadable pointer becomes
  // the point 0, 0, which callers can't tell from a real one there.
  const LogicalPoint none = cursor_position(source);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
}

TEST(CaptureDisplay, FailedListingInTheFallbackIsNoDisplay) {
  FakeCaptureSource source;
  source.display_list = {{.id = 1, .width = 10, .height = 10, .primary = true}};
  // The pointer lies outside the 10 by 10 display, so the lookup goes on to the primary one. The
  // failed listing there ends as no_display, although a primary display exists.
  source.pointer_position = PhysicalPoint{50, 50};
  source.displays_error = "RRGetMonitors fehlgeschlagen";
  EXPECT_EQ(capture_display_at_cursor(source).error(), CaptureError::no_display());
  // Listing for the id itself is a system failure.
  EXPECT_EQ(capture_display_by_id(1, source).error(), CaptureError::system("RRGetMonitors fehlgeschlagen"));
}

// A window stays in the list only if its minimised state, z order and frame are readable, it isn't
// minimised, it belongs to another process and it measures at least 40 by 40. Unreadable texts
// don't exclude it; they become empty strings.
TEST(ListWindows, FiltersSortsStablyAndDividesByTheWindowsDisplay) {
  FakeCaptureSource source;
  auto minimised = window(2, {0, 0, 500, 500}, 9);
  minimised.minimized = true;
  auto unknown_state = window(3, {0, 0, 500, 500}, 9);
  unknown_state.minimized.reset();
  auto ours = window(4, {0, 0, 500, 500}, 9);
  ours.pid = own_pid();
  auto no_z = window(5, {0, 0, 500, 500}, 0);
  no_z.z_order.reset();
  auto no_frame = window(6, {0, 0, 500, 500}, 9);
  no_frame.frame.reset();
  auto unreadable_texts = window(11, {-30, 5, 300, 200}, 5, 2.0f);
  unreadable_texts.app.reset();
  unreadable_texts.title.reset();
  // Nearly all windows to be dropped have z 9, above the kept ones, so one that slipped through
  // would come first in the result.
  source.window_list = {
      window(1, {10, 10, 40, 40}, 1),  // exactly the smallest size
      minimised,
      unknown_state,
      ours,
      no_z,
      no_frame,
      window(7, {0, 0, 39, 300}, 9),  // too narrow
      window(8, {0, 0, 300, 39}, 9),  // too low
      window(9, {0, 0, 100, 100}, 3),
      window(10, {0, 0, 100, 100}, 3),  // same z as 9: stays behind it
      unreadable_texts,
      window(12, {0, 0, 100, 100}, 3, std::nullopt),
  };
  auto entries = list_windows(source);
  ASSERT_TRUE(entries);
  // Highest z first: 11 has 5, then 9, 10 and 12 share 3 and keep their listed order, and 1 has 1.
  EXPECT_EQ(ids(*entries), (std::vector<std::uint32_t>{11, 9, 10, 12, 1}));
  // Scale 2 halves the frame -30, 5, 300, 200 to -15, 2.5, 150, 100; fractions are kept, not
  // rounded.
  EXPECT_EQ(entries->front(),
            (WindowEntry{.id = 11, .frame = {-15, 2.5, 150, 100}, .app = "", .title = "", .pid = own_pid() + 1}));
  // Window 12 has no known scale, so its frame is divided by 1.
  EXPECT_EQ((*entries)[3].frame, (Rect{0, 0, 100, 100}));
  EXPECT_EQ(entries->back().app, "app1");
  EXPECT_EQ(entries->back().title, "title1");

  source.windows_error = "QueryTree fehlgeschlagen";
  EXPECT_EQ(list_windows(source).error(), CaptureError::system("QueryTree fehlgeschlagen"));
}

TEST(ActiveWindow, ForegroundOrFrontMostOfAnotherProcess) {
  FakeCaptureSource source;
  auto back = window(1, {0, 0, 100, 100}, 1);
  auto front = window(2, {0, 0, 100, 100}, 5);
  auto focused = window(3, {0, 0, 100, 100}, 2);
  focused.foreground = true;
  focused.minimized.reset();  // no minimised test for the foreground window
  source.window_list = {back, focused, front};
  // Window 2 has the higher z, 5 against 2, so the foreground mark outranks the stacking order.
  EXPECT_EQ(active_window(source)->id, 3u);

  struct Case {
    const char* name;
    void (*change)(WindowInfo&);
  } fallbacks[] = {
      {"ours", [](WindowInfo& w) { w.pid = own_pid(); }},
      {"too small", [](WindowInfo& w) { w.frame->width = 20; }},
      {"not foreground", [](WindowInfo& w) { w.foreground = false; }},
      {"unreadable", [](WindowInfo& w) { w.foreground.reset(); }},
  };
  // Each case spoils one condition on a fresh copy of the focused window. The answer must then be
  // 2, the highest z, and not 1, which merely comes first in the list.
  for (const auto& c : fallbacks) {
    auto changed = focused;
    c.change(changed);
    source.window_list = {back, changed, front};
    auto active = active_window(source);
    ASSERT_TRUE(active) << c.name;
    EXPECT_EQ(active->id, 2u) << c.name;
  }

  auto mine = focused;
  mine.pid = own_pid();
  // The process's own window isn't taken even when it is the only one and in the foreground.
  source.window_list = {mine};
  EXPECT_EQ(active_window(source).error(), CaptureError::no_window());
  source.windows_error = "kaputt";
  EXPECT_EQ(active_window(source).error(), CaptureError::system("kaputt"));
}

// Asking by id skips the filters of list_windows: window 5 is minimised and, at 30 by 20, below
// the smallest listed size, yet it is captured.
TEST(CaptureWindow, TakesAnyStateAndTheDisplaysScale) {
  FakeCaptureSource source;
  auto minimised = window(5, {0, 0, 30, 20}, 1, 2.0f);
  minimised.minimized = true;
  auto unscaled = window(6, {0, 0, 50, 50}, 1, std::nullopt);
  source.window_list = {minimised, unscaled};

  auto shot = capture_window(5, source);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->scale, 2);
  // The image keeps its 30 physical pixels; the scale of 2 is only handed along with it.
  EXPECT_EQ(shot->image->width, 30u);
  EXPECT_EQ(capture_window(6, source)->scale, 1);
  EXPECT_EQ(capture_window(7, source).error(), CaptureError::no_window());
  source.capture_error = "GetImage fehlgeschlagen";
  EXPECT_EQ(capture_window(5, source).error(), CaptureError::system("GetImage fehlgeschlagen"));
}

// The area covers x 100 to 1300 and y 0 to 700. A window must share some surface with it, so those
// that end at 100 or begin at 1300 or at y 700 are left out.
TEST(WindowsInArea, KeepsStrictOverlapsMovedToTheOrigin) {
  auto entry = [](std::uint32_t id, Rect frame) {
    return WindowEntry{.id = id, .frame = frame, .app = "a", .title = "t", .pid = 9};
  };
  const std::vector<WindowEntry> entries = {
      entry(1, {-50, 10, 200, 100}),    // starts left of the area
      entry(2, {50, 0, 50, 50}),        // touches the left edge only
      entry(3, {1300, 0, 50, 50}),      // touches the right edge only
      entry(4, {500, 700, 50, 50}),     // below
      entry(5, {1200, 600, 200, 200}),  // overlaps the corner
  };
  const auto inside = windows_in_area(entries, {100, 0, 1200, 700}, {100, 0});
  ASSERT_EQ(ids(inside), (std::vector<std::uint32_t>{1, 5}));
  // Frames are shifted by the origin but not clipped: -50 - 100 = -150, and the width stays 200
  // though part of the window lies outside the area.
  EXPECT_EQ(inside[0], entry(1, {-150, 10, 200, 100}));
  EXPECT_EQ(inside[1].frame, (Rect{1100, 600, 200, 200}));
}

// The message for people puts a prefix before a system error's detail, while the debug form names
// the kind and quotes the detail; the two kinds without detail have fixed texts.
TEST(CaptureErrorText, TextsAndDebugForms) {
  EXPECT_EQ(capture_error_text(CaptureError::system("GetImage fehlgeschlagen")),
            "Bildschirmaufnahme: GetImage fehlgeschlagen");
  EXPECT_EQ(capture_error_text(CaptureError::no_display()), "Kein Bildschirm gefunden");
  EXPECT_EQ(capture_error_text(CaptureError::no_window()), "Kein passendes Fenster gefunden");
  EXPECT_EQ(capture_error_debug(CaptureError::system("x")), "System(\"x\")");
  EXPECT_EQ(capture_error_debug(CaptureError::no_display()), "NoDisplay");
  EXPECT_EQ(capture_error_debug(CaptureError::no_window()), "NoWindow");
}

}  // namespace
}  // namespace plavo_lib::capture
