// Selections one after another, with overlay pages kept ready between them: each selection is
// answered on pages of its own, whatever happened before (an editor open, displays changed).
#include "selection_fixture.h"
#include "support/x11_props.h"

namespace plavo_lib::actions::testing {
namespace {

using plavo_test::pump_for;
using plavo_test::run_command;

const settings::Rect kLeft{0, 0, 1920, 1080}, kRight{1920, 0, 1280, 1024};

// Every overlay's page was answered with its own display and this selection's frozen shot.
::testing::AssertionResult answered(plavo_test::PageHarness& harness, const std::vector<settings::Overlay>& list) {
  for (const auto& o : list) {
    auto ok = pump_until([&] {
      auto seen = harness.reports(o.label, "info");
      return !seen.empty() && seen.back()["data"].is_object() && seen.back()["data"]["display"]["shotId"] == o.shot_id &&
             seen.back()["data"]["display"]["displayId"] == o.display_id;
    }, 30s);
    if (!ok) return ::testing::AssertionFailure() << o.label << " was not answered with shot " << o.shot_id;
  }
  return ::testing::AssertionSuccess();
}

std::string visible_overlays() { return run_command("xdotool search --onlyvisible --name '^Auswahl$' 2>/dev/null"); }

class Standby : public SelectionFixture {
 protected:
  void cancel() {
    const auto list = overlays();
    auto window = app.get_window(list.front().label);
    ASSERT_TRUE(window);
    overlay_finish({settings::Selection::Cancel{}}, *window, app);
    ASSERT_TRUE(pump_until([&] { return overlay_labels().empty() && frozen_shots_gone(list); }, 5s));
  }
  // Until the standby pages for `displays` displays have loaded.
  void rest(std::size_t displays) {
    ASSERT_TRUE(pump_until([&] { return app.standby_count("overlay") == displays; }, 5s));
    pump_for(1500ms);
  }
  ~Standby() override { run_command("xrandr --setmonitor PLAVO-RIGHT 1280/338x1024/270+1920+0 none 2>/dev/null"); }
};

TEST_F(Standby, ASecondSelectionRightAfterAFirstIsAnsweredOnItsOwnPages) {
  // At once after the first, then once the standby pages are ready, then at once again.
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(begin(SelectionMode::Area)) << round;
    const auto list = overlays();
    ASSERT_EQ(list.size(), 2u);
    ASSERT_TRUE(answered(harness, list)) << "round " << round;
    for (const auto& o : list) {
      auto window = app.get_window(o.label);
      ASSERT_TRUE(window && overlay_ready(*window, app));
    }
    EXPECT_TRUE(pump_until([&] { return !visible_overlays().empty(); }, 5s));
    cancel();
    if (round == 1) rest(2);
  }
  // Between selections the kept pages are neither windows of the program nor on the screen.
  rest(2);
  EXPECT_TRUE(overlay_labels().empty());
  EXPECT_EQ(visible_overlays(), "");
}

TEST_F(Standby, ASelectionWhileTheEditorIsOpenLeavesTheEditorAsItWas) {
  auto editor = app.build_window(windows::window_config("editor"));
  ASSERT_TRUE(editor);
  ASSERT_TRUE((*editor)->show());
  const auto id = (*editor)->x11_id();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE((*editor)->show());
    ASSERT_TRUE(begin(SelectionMode::Area));
    EXPECT_FALSE((*editor)->is_visible().value_or(true)) << "hidden for the capture";
    ASSERT_TRUE(answered(harness, overlays()));
    cancel();
    rest(2);
    EXPECT_EQ(app.get_window("editor"), *editor);
    EXPECT_EQ((*editor)->x11_id(), id);
  }
}

// Disabled: in this harness GLib aborts (handler_unref_R) once a monitor is removed; the running
// program passes the same steps (RunningProgram.EveryAreaSelectionShowsItsOverlaysAndEscapeEndsIt).
TEST_F(Standby, DISABLED_DisplaysRemovedOrAddedBetweenTwoSelectionsGetOverlaysOfTheirOwn) {
  ASSERT_TRUE(begin(SelectionMode::Area));
  cancel();
  rest(2);

  run_command("xrandr --delmonitor PLAVO-RIGHT");
  ASSERT_TRUE(begin(SelectionMode::Area));
  auto list = overlays();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].frame, kLeft);
  ASSERT_TRUE(answered(harness, list));
  cancel();
  rest(1);

  run_command("xrandr --setmonitor PLAVO-RIGHT 1280/338x1024/270+1920+0 none");
  ASSERT_TRUE(begin(SelectionMode::Area));
  list = overlays();
  ASSERT_EQ(list.size(), 2u);
  ASSERT_TRUE(answered(harness, list));
  for (const auto& o : list) {
    auto window = app.get_window(o.label);
    ASSERT_TRUE(window && overlay_ready(*window, app));
    ASSERT_TRUE(pump_until([&] {
      auto g = plavo_test::x_geometry(window->x11_id());
      return g && g->viewable && g->x == o.frame.x && g->y == o.frame.y && g->width == o.frame.width &&
             g->height == o.frame.height;
    }, 5s)) << o.label << " does not cover its display";
  }
}

}  // namespace
}  // namespace plavo_lib::actions::testing
