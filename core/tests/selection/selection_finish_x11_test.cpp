// Ending a selection on the virtual desktop: what each choice delivers, remembers and removes.
#include <algorithm>

#include "actions/selection_finish.h"
#include "capture/capture.h"
#include "capture/fake_capture_source.h"
#include "selection_fixture.h"

namespace plavo_lib::actions::testing {
namespace {

using Area = settings::Selection::Area;
using Cancel = settings::Selection::Cancel;
using PickedWindow = settings::Selection::Window;

class Finishing : public SelectionFixture {
 protected:
  // Starts a selection, waits until both pages have asked for their overlay and gives the
  // overlay whose display starts at `x`.
  settings::Overlay started(SelectionMode mode, double x) {
    EXPECT_TRUE(begin(mode));
    frozen = overlays();
    for (const auto& o : frozen) page_info(o.label);
    auto it = std::ranges::find_if(frozen, [&](auto& o) { return o.frame.x == x; });
    if (it == frozen.end()) throw std::runtime_error("no overlay at " + std::to_string(x));
    return *it;
  }
  void finish(const settings::Selection& selection, const settings::Overlay& from) {
    overlay_finish(selection, *app.get_window(from.label), app);
  }
  // The overlays are gone and the frozen shots removed: the finishing step has run.
  // Generous: text recognition on a loaded machine takes seconds before the frozen shots go.
  bool finished() {
    return pump_until([&] { return overlay_labels().empty() && frozen_shots_gone(frozen); }, 30s);
  }
  std::optional<capture::Image> current_image() {
    auto info = shots->current_shot_info();
    if (!info) return std::nullopt;
    return shots->shot_image(info->id)->first;
  }

  std::vector<settings::Overlay> frozen;
};

TEST_F(Finishing, CancelClosesTheOverlaysRemovesTheFrozenShotsAndAnswersOnce) {
  const auto left = started(SelectionMode::Area, 0);
  auto right_window = app.get_window(std::ranges::find_if(frozen, [](auto& o) { return o.frame.x > 0; })->label);
  finish({Cancel{}}, left);
  ASSERT_TRUE(finished());
  EXPECT_FALSE(session->inspect([](const ActiveSelection&) { return true; }));
  EXPECT_EQ(overlay_info(*right_window, app), std::nullopt);
  // The other overlay's late finish does nothing.
  overlay_finish({Area{{0, 0, 50, 50}}}, *right_window, app);
  plavo_test::pump_for(300ms);
  EXPECT_FALSE(shots->current_shot_info());
  EXPECT_EQ(session->last_area(), std::nullopt);
  ASSERT_TRUE(begin(SelectionMode::Area));
  EXPECT_EQ(overlays().size(), 2u);
}

TEST_F(Finishing, AnAreaDeliversTheFrozenPixelsAndRepeatingCropsThemAgain) {
  EXPECT_TRUE(on_worker([&] { return repeat_last_area(app); }));
  EXPECT_TRUE(plavo_test::notified({"Noch kein Bereich", "Nimm zuerst einen Bereich auf, dann lässt er sich wiederholen."}));
  EXPECT_FALSE(shots->current_shot_info());

  const auto right = started(SelectionMode::Area, 1920);
  const settings::Rect rect{10.5, 20, 100.3, 50};  // pixels 11, 20, 100 × 50
  finish({Area{rect}}, right);
  ASSERT_TRUE(finished());
  auto delivered = current_image();
  ASSERT_TRUE(delivered);
  EXPECT_EQ((*delivered)->width, 100u);
  EXPECT_EQ((*delivered)->height, 50u);
  EXPECT_EQ(pattern_mismatch(**delivered, 1920 + 11, 20), "");
  EXPECT_EQ(session->last_area(), (LastArea{right.display_id, rect}));

  ASSERT_TRUE(on_worker([&] { return repeat_last_area(app); }));
  auto repeated = current_image();
  ASSERT_TRUE(repeated);
  EXPECT_NE(*repeated, *delivered);
  EXPECT_EQ((*repeated)->width, 100u);
  EXPECT_EQ(pattern_mismatch(**repeated, 1920 + 11, 20), "");
}

TEST_F(Finishing, ADragOntoTheOtherDisplayTakesOnlyWhatThisOverlayShows) {
  // From (2200, 300) on the right display to (1900, 500) on the left one: the right overlay
  // shows 1920 .. 2200 selected and sends x −20, width 300.
  const auto right = started(SelectionMode::Area, 1920);
  finish({Area{{-20, 300, 300, 200}}}, right);
  ASSERT_TRUE(finished());
  for (int round = 0; round < 2; ++round) {
    auto image = current_image();
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)->width, 280u) << "round " << round;
    EXPECT_EQ((*image)->height, 200u);
    EXPECT_EQ(pattern_mismatch(**image, 1920, 300), "") << "round " << round;
    // Repeating it crops the same part of the display captured again.
    if (round == 0) {
      ASSERT_TRUE(on_worker([&] { return repeat_last_area(app); }));
    }
  }
}

TEST_F(Finishing, RepeatingCropsTheRememberedRectangleFromTheDisplayCapturedAgain) {
  // Unplugged displays and a smaller monitor cannot be made on the virtual server.
  capture::testing::FakeCaptureSource desktop_now;
  desktop_now.display_list = {{.id = 5, .x = 0, .y = 0, .width = 800, .height = 600, .scale = 2.0f, .primary = true}};
  desktop_now.pointer_position = capture::PhysicalPoint{100, 100};
  struct Case {
    LastArea remembered;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> delivered;  // pixel size, or the crop fails
  };
  const Case cases[] = {
      {{77, {10, 10, 100.3, 50}}, {{201, 100}}},  // display 77 is gone: the one under the pointer
      {{5, {410, 10, 20, 20}}, std::nullopt},     // beyond the 400 × 300 units captured now
  };
  for (const auto& c : cases) {
    session->set_last_area(c.remembered);
    const auto before = shots->current_shot_info();
    auto repeated = on_worker([&] { return repeat_last_area(app, desktop_now); });
    if (c.delivered) {
      ASSERT_TRUE(repeated) << repeated.error();
      auto now = shots->current_shot_info();
      ASSERT_TRUE(now && now != before);
      EXPECT_EQ(std::pair(std::uint32_t(now->width), std::uint32_t(now->height)), *c.delivered);
      EXPECT_EQ(now->scale, 2);
    } else {
      ASSERT_FALSE(repeated);
      EXPECT_EQ(repeated.error(), "Bild konnte nicht verarbeitet werden");
      EXPECT_EQ(shots->current_shot_info(), before);
    }
  }
}

TEST_F(Finishing, BelowOneLogicalUnitNothingIsDeliveredOrRemembered) {
  const auto left = started(SelectionMode::Area, 0);
  finish({Area{{10, 10, 0.9, 50}}}, left);
  ASSERT_TRUE(finished());
  plavo_test::pump_for(200ms);
  EXPECT_FALSE(shots->current_shot_info());
  EXPECT_EQ(session->last_area(), std::nullopt);
}

TEST_F(Finishing, AMissingFrozenShotIsReportedAsAFailedCapture) {
  const auto right = started(SelectionMode::Area, 1920);
  shots->remove_shot(right.shot_id);
  finish({Area{{5, 5, 40, 40}}}, right);
  ASSERT_TRUE(finished());
  EXPECT_TRUE(plavo_test::notified({"Aufnahme fehlgeschlagen", "Eingefrorenes Bild fehlt"}));
  EXPECT_FALSE(shots->current_shot_info());
  EXPECT_EQ(session->last_area(), std::nullopt);
}

TEST_F(Finishing, APickedWindowIsCapturedAndTextModeLeavesTheAreaAsItWas) {
  const auto window = desktop.open_window({.x = 300, .y = 200, .width = 240, .height = 160, .title = "Ziel"});
  ASSERT_TRUE(capture::testing::eventually([&] {
    auto all = capture::list_windows();
    return all && std::ranges::find(*all, window, &settings::WindowEntry::id) != all->end();
  }));
  const auto listed = *capture::list_windows();
  const auto frame = std::ranges::find(listed, window, &settings::WindowEntry::id)->frame;

  const auto left = started(SelectionMode::Window, 0);
  finish({PickedWindow{window}}, left);
  ASSERT_TRUE(finished());
  ASSERT_TRUE(pump_until([&] { return shots->current_shot_info().has_value(); }, 10s));
  EXPECT_EQ(shots->current_shot_info()->width, frame.width);
  EXPECT_EQ(shots->current_shot_info()->height, frame.height);
  EXPECT_EQ(session->last_area(), std::nullopt);

  // A dragged area on a window overlay is an area capture and is remembered.
  const auto current = shots->current_shot_info()->id;
  const auto again = started(SelectionMode::Window, 0);
  finish({Area{{1, 2, 30, 40}}}, again);
  ASSERT_TRUE(finished());
  EXPECT_EQ(session->last_area(), (LastArea{again.display_id, {1, 2, 30, 40}}));
  EXPECT_NE(shots->current_shot_info()->id, current);

  // Text mode hands the area to recognition: nothing is delivered or remembered.
  const auto delivered = shots->current_shot_info()->id;
  const auto text = started(SelectionMode::Ocr, 0);
  finish({Area{{100, 100, 200, 60}}}, text);
  ASSERT_TRUE(finished());
  EXPECT_EQ(shots->current_shot_info()->id, delivered);
  EXPECT_EQ(session->last_area(), (LastArea{again.display_id, {1, 2, 30, 40}}));
}

}  // namespace
}  // namespace plavo_lib::actions::testing
