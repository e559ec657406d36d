// Each window kind built by the factory, read back from the X server and openbox.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "support/test_app.h"
#include "support/x11_props.h"
#include "windows/screen_turn.h"
#include "windows/windows.h"

namespace {

using namespace std::chrono_literals;
using plavo_test::pump_until;
namespace w = plavo_lib::windows;

// Bits of the first Motif hints word. They tell whether the functions word at index 1 and the
// decorations word at index 2 are to be read at all.
constexpr unsigned long kFunctionsFlag = 1, kDecorationsFlag = 2;
constexpr unsigned long kFuncResize = 2, kFuncMinimize = 8, kFuncMaximize = 16;

bool has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

struct Style {
  std::string label;
  std::string title;
  int width, height;
  bool decorated, above, skip_taskbar, transparent;
};

// Shared by all tests here. The harness must stay declared before the app reference, because
// members are initialised in order and the reference is taken from it.
class WindowStyle : public ::testing::Test {
 protected:
  plavo_test::PageHarness harness;
  plavo_lib::framework::App& app = harness.app();

  // Runs the event loop until the window is viewable and returns its X id. An unknown label gives
  // 0; a timeout after 10 s records a failure but still returns the id, so callers that need a
  // real window must check for 0.
  std::uint64_t mapped(const std::string& label) {
    auto window = app.get_window(label);
    EXPECT_TRUE(window) << label;
    if (!window) return 0;
    auto id = window->x11_id();
    EXPECT_TRUE(pump_until([&] {
      auto g = plavo_test::x_geometry(id);
      return g && g->viewable;
    }, 10s)) << label << " not mapped";
    return id;
  }

  // The assertions in here leave this helper alone, so a caller looping over styles goes on to the
  // next window after a failure.
  void expect_style(const Style& s) {
    auto id = mapped(s.label);
    ASSERT_NE(id, 0u);
    // The window manager takes a moment to set its state.
    pump_until([&] { return has(plavo_test::net_wm_state(id), "_NET_WM_STATE_ABOVE") == s.above; }, 3s);
    auto props = plavo_test::xprop(id);
    EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"" + s.title + "\""), std::string::npos) << props;
    auto g = plavo_test::x_geometry(id);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, s.width) << s.label;
    EXPECT_EQ(g->height, s.height) << s.label;
    // A 32-bit visual carries an alpha channel, which a see-through window needs; 24 bits means
    // opaque.
    EXPECT_EQ(g->depth, s.transparent ? 32 : 24) << s.label;
    // Read afresh, because the wait above gives up silently after 3 s and it is these checks that
    // report a wrong state.
    auto state = plavo_test::net_wm_state(id);
    EXPECT_EQ(has(state, "_NET_WM_STATE_ABOVE"), s.above) << s.label;
    EXPECT_EQ(has(state, "_NET_WM_STATE_SKIP_TASKBAR"), s.skip_taskbar) << s.label;
    auto motif = plavo_test::motif_hints(id);
    // A window counts as undecorated when the hints say that the decorations word is valid and
    // that word is zero. A missing or short property therefore counts as decorated.
    bool undecorated = motif.size() >= 3 && (motif[0] & kDecorationsFlag) != 0 && motif[2] == 0;
    EXPECT_EQ(!undecorated, s.decorated) << s.label;
  }
};

// Built fresh, or taken over from pages kept ready: the same windows.
class EveryKind : public WindowStyle, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(WindowStyle, EveryKind, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromStandby" : "Fresh"; });

TEST_P(EveryKind, CarriesItsStyle) {
  if (GetParam()) {
    // Two displays give two standby overlays, one for each, but a single thumbnail and a single
    // editor.
    w::prepare_standby_windows(app, {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}});
    EXPECT_EQ(app.standby_count("overlay"), 2u);
    EXPECT_EQ(app.standby_count("thumbnail"), 1u);
    EXPECT_EQ(app.standby_count("editor"), 1u);
    plavo_test::pump_for(1500ms);
  }
  ASSERT_TRUE(w::show_editor(app, false));
  ASSERT_TRUE(w::show_settings_window(app));
  ASSERT_TRUE(w::show_welcome(app));
  ASSERT_TRUE(w::show_thumbnail(app, {0, 0, 1920, 1080}, 1600.0 / 900.0));
  auto overlay = w::open_overlay(app, 1, {1920, 0, 1280, 1024}, 1);
  ASSERT_TRUE(overlay);
  // The overlay is shown explicitly here, since expect_style waits for every window to become
  // viewable.
  ASSERT_TRUE((*overlay)->show());
  ASSERT_TRUE(w::open_pin(app, 5, {100, 120, 300, 200}));

  // The thumbnail's computed height is 146.25 + 40 = 186.25, which the X server reports as 186
  // whole pixels.
  const Style styles[] = {
      {"editor", "Plavo", 1100, 720, true, false, false, false},
      {"settings", "Einstellungen", 600, 560, true, false, false, false},
      {"welcome", "Willkommen bei Plavo", 520, 500, true, false, false, false},
      {"thumbnail", "Vorschau", 260, 186, false, true, true, true},
      // Opaque: the frozen frame it paints lies under its transparent page.
      {"overlay-1", "Auswahl", 1280, 1024, false, true, true, false},
      {"pin-5", "Pin", 300, 200, false, true, true, true},
  };
  for (const auto& s : styles) expect_style(s);

  struct Place {
    const char* label;
    int x, y;
  };
  // The thumbnail's top edge is 1080 - 20 - 186.25 = 873.75, rounded to 874. The overlay must
  // start exactly at the second display's left edge.
  for (auto p : {Place{"thumbnail", 1640, 874}, Place{"overlay-1", 1920, 0}, Place{"pin-5", 100, 120}}) {
    auto id = mapped(p.label);
    EXPECT_TRUE(pump_until([&] {
      auto g = plavo_test::x_geometry(id);
      return g && g->x == p.x && g->y == p.y;
    }, 3s)) << p.label << " at " << plavo_test::x_geometry(id)->x << "," << plavo_test::x_geometry(id)->y;
  }

  // Centred on the monitor under the pointer (the left one, 1920 × 1080).
  for (auto label : {"editor", "settings", "welcome"}) {
    // The tolerance applies to the centre, not the corner: the 1100 × 720 editor passes with x
    // from 398 to 422 and y from 150 to 210.
    auto g = plavo_test::x_geometry(mapped(label));
    EXPECT_NEAR(g->x + g->width / 2.0, 960, 12) << label;
    EXPECT_NEAR(g->y + g->height / 2.0, 540, 30) << label;
  }

  // Size limits and window-manager functions.
  auto editor = plavo_test::xprop(mapped("editor"));
  EXPECT_NE(editor.find("program specified minimum size: 560 by 360"), std::string::npos) << editor;
  auto settings = plavo_test::xprop(mapped("settings"));
  EXPECT_NE(settings.find("program specified maximum size: 600 by 560"), std::string::npos) << settings;
  // Without a valid functions word this returns all bits set, so both comparisons below fail
  // instead of passing by accident.
  auto functions = [&](const char* label) {
    auto m = plavo_test::motif_hints(mapped(label));
    return m.size() >= 2 && (m[0] & kFunctionsFlag) ? m[1] : ~0ul;
  };
  EXPECT_EQ(functions("settings") & (kFuncMinimize | kFuncMaximize | kFuncResize), kFuncMaximize);
  EXPECT_EQ(functions("welcome") & (kFuncMinimize | kFuncMaximize | kFuncResize), 0u);
  if (GetParam()) {
    // Four pages were kept ready, and the overlay, the thumbnail and the editor each took one. The
    // page left is the second overlay; settings, welcome and the pin have no part in this count.
    EXPECT_EQ(app.standby_count("overlay") + app.standby_count("thumbnail") + app.standby_count("editor"), 1u);
  }
}

TEST_F(WindowStyle, GetOrBuildKeepsOneWindowAndOverlaysArePhysicallyPlaced) {
  // The second argument decides whether the editor stays above other windows. Asking again with
  // false must hand back the same window and clear that state on it.
  auto first = w::show_editor(app, true);
  ASSERT_TRUE(first);
  auto id = mapped("editor");
  EXPECT_TRUE(pump_until([&] { return has(plavo_test::net_wm_state(id), "_NET_WM_STATE_ABOVE"); }, 3s));
  auto second = w::show_editor(app, false);
  ASSERT_TRUE(second);
  EXPECT_EQ(*first, *second);
  EXPECT_TRUE(pump_until([&] { return !has(plavo_test::net_wm_state(id), "_NET_WM_STATE_ABOVE"); }, 3s));

  // Minimised, then shown again: restored.
  plavo_test::run_command("xdotool windowminimize " + std::to_string(id));
  // The window manager sets the hidden state some time after the command, so it has to be seen
  // before the editor is shown again; otherwise the last wait could pass without a restore.
  EXPECT_TRUE(pump_until([&] { return has(plavo_test::net_wm_state(id), "_NET_WM_STATE_HIDDEN"); }, 3s));
  ASSERT_TRUE(w::show_editor(app, false));
  EXPECT_TRUE(pump_until([&] { return !has(plavo_test::net_wm_state(id), "_NET_WM_STATE_HIDDEN"); }, 3s));

  // Overlays and pins are always built anew: a second one under a label in use fails.
  ASSERT_TRUE(w::open_overlay(app, 0, {0, 0, 1920, 1080}, 1));
  EXPECT_FALSE(w::open_overlay(app, 0, {0, 0, 1920, 1080}, 1));
  ASSERT_TRUE(w::open_pin(app, 3, {10, 10, 50, 50}));
  EXPECT_FALSE(w::open_pin(app, 3, {10, 10, 50, 50}));
}

TEST_F(WindowStyle, APopupShrinksAndGrowsToEverySizeAskedFor) {
  // The thumbnail may not be resized by the user; the pin may.
  ASSERT_TRUE(w::show_thumbnail(app, {0, 0, 1920, 1080}, 260.0 / 173.0));
  ASSERT_TRUE(w::open_pin(app, 5, {100, 120, 300, 200}));
  for (auto label : {"thumbnail", "pin-5"}) {
    auto id = mapped(label);
    auto window = app.get_window(label);
    ASSERT_TRUE(window);
    // The thumbnail starts at 260 × 213, as 260 / (260 / 173) + 40 = 213, so its first request
    // changes nothing. The next two shrink it and the last grows it in both directions. The pin
    // starts at 300 × 200, so its first request makes it narrower and taller.
    for (auto [width, height] : {std::pair{260, 213}, std::pair{260, 150}, std::pair{200, 120}, std::pair{340, 280}}) {
      ASSERT_TRUE(window->set_size(plavo_lib::framework::LogicalSize{double(width), double(height)}));
      // Kept outside the lambda so that the failure message can print the last size read.
      std::optional<plavo_test::XGeometry> g;
      EXPECT_TRUE(pump_until([&] {
        g = plavo_test::x_geometry(id);
        return g && g->width == width && g->height == height;
      }, 3s)) << label << " asked " << width << "x" << height << ", got " << (g ? g->width : 0) << "x"
              << (g ? g->height : 0);
    }
  }
}

TEST_F(WindowStyle, AReusedThumbnailTakesEachCapturesGeometryOnBothDisplays) {
  // Captures of 1000 × 100, 300 × 300 and 400 × 200, each hiding the thumbnail first as a
  // capture does, then showing it again for the new image.
  for (const plavo_lib::settings::Rect display : {plavo_lib::settings::Rect{0, 0, 1920, 1080},
                                                  plavo_lib::settings::Rect{1920, 0, 1280, 1024}}) {
    // The heights follow 260 / aspect + 40: 66, 300 and 170. The order makes the reused window
    // grow and then shrink.
    for (auto [aspect, height] : {std::pair{10.0, 66}, std::pair{1.0, 300}, std::pair{2.0, 170}}) {
      w::hide_for_capture(app).end();
      ASSERT_TRUE(w::show_thumbnail(app, display, aspect));
      // 280 is the width of 260 plus the margin of 20. On the second display with height 66 this
      // gives x = 3200 - 280 = 2920 and y = 1024 - 66 - 20 = 938.
      const int x = int(display.x + display.width) - 280, y = int(display.y + display.height) - height - 20;
      auto id = mapped("thumbnail");
      std::optional<plavo_test::XGeometry> g;
      EXPECT_TRUE(pump_until([&] {
        g = plavo_test::x_geometry(id);
        // Size, place and visibility must hold in one reading, so a window that has its new size
        // but still its old place does not pass.
        return g && g->viewable && g->width == 260 && g->height == height && g->x == x && g->y == y;
      }, 3s)) << "asked 260x" << height << "+" << x << "+" << y << ", got " << (g ? g->width : 0) << "x"
              << (g ? g->height : 0) << "+" << (g ? g->x : 0) << "+" << (g ? g->y : 0);
    }
  }
}

// Three timed calls: with nothing open, with the thumbnail on screen, and with it already hidden.
// The middle one alone has to take at least 200 ms.
TEST_F(WindowStyle, HideForCaptureWaitsOnlyWhenItHidSomething) {
  auto timed = [&] {
    auto start = std::chrono::steady_clock::now();
    w::hide_for_capture(app).end();
    return std::chrono::steady_clock::now() - start;
  };
  EXPECT_LT(timed(), 150ms);
  ASSERT_TRUE(w::show_thumbnail(app, {0, 0, 1920, 1080}, 1));
  // Called for its wait: the thumbnail must really be on screen before the hiding is timed.
  mapped("thumbnail");
  EXPECT_GE(timed(), 200ms);
  EXPECT_FALSE(*app.get_window("thumbnail")->is_visible());
  EXPECT_LT(timed(), 150ms);
}

TEST_F(WindowStyle, CloseOverlaysDestroysOverlaysOnly) {
  w::close_overlays(app);  // none open: nothing happens
  ASSERT_TRUE(w::open_overlay(app, 0, {0, 0, 1920, 1080}, 1));
  ASSERT_TRUE(w::open_overlay(app, 1, {1920, 0, 1280, 1024}, 1));
  ASSERT_TRUE(w::open_pin(app, 3, {10, 10, 50, 50}));
  ASSERT_TRUE(w::show_editor(app, false));
  w::close_overlays(app);
  // Must come before the event loop runs again, as the queued destruction is carried out there.
  EXPECT_TRUE(app.get_window("overlay-0")) << "destruction is queued, not done at once";
  EXPECT_TRUE(pump_until([&] { return !app.get_window("overlay-0") && !app.get_window("overlay-1"); }, 3s));
  // Checked after both overlays are gone, so a pin or editor queued along with them would have had
  // the chance to vanish too.
  EXPECT_TRUE(app.get_window("pin-3"));
  EXPECT_TRUE(app.get_window("editor"));
}

TEST_F(WindowStyle, OperationsFromAWorkerThreadAreCarriedOutByTheLoop) {
  std::optional<bool> visible;
  std::thread worker([&] {
    auto built = w::show_editor(app, false);
    // A failed build stores false rather than leaving the value empty, so the wait below ends at
    // once instead of running its full 10 s.
    visible = built && *(*built)->is_visible();
  });
  // The loop has to run on this thread while the worker waits for its calls. Joining first would
  // block the loop that those calls depend on.
  EXPECT_TRUE(pump_until([&] { return visible.has_value(); }, 10s));
  worker.join();
  // Comparing the optional itself fails both for an empty value and for false.
  EXPECT_EQ(visible, true);
  mapped("editor");
}

}  // namespace
