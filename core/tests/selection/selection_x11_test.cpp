// Starting a selection on the virtual desktop's two monitors (1920×1080 at 0,0 and 1280×1024 at
// 1920,0): frozen shots, real overlay windows and the answers their pages receive.
#include <algorithm>

#include "actions/selection_crop.h"
#include "capture/capture.h"
#include "capture/fake_capture_source.h"
#include "selection_fixture.h"
#include "support/x11_props.h"

namespace plavo_lib::actions::testing {
namespace {

const settings::Rect kLeft{0, 0, 1920, 1080}, kRight{1920, 0, 1280, 1024};

const settings::Overlay& on(const std::vector<settings::Overlay>& list, const settings::Rect& frame) {
  auto it = std::ranges::find(list, frame, &settings::Overlay::frame);
  if (it == list.end()) throw std::runtime_error("no overlay at x " + std::to_string(frame.x));
  return *it;
}

using Selection = SelectionFixture;

TEST_F(Selection, EveryDisplayIsFrozenAndItsPageFindsItsOverlayOnLoad) {
  ASSERT_TRUE(begin(SelectionMode::Area));
  const auto list = overlays();
  ASSERT_EQ(list.size(), 2u);
  for (const auto& frame : {kLeft, kRight}) {
    const auto& overlay = on(list, frame);
    EXPECT_EQ(overlay.label, "overlay-" + std::to_string(overlay.display_id));
    auto frozen = shots->shot_image(overlay.shot_id);
    ASSERT_TRUE(frozen);
    EXPECT_EQ(frozen->second, 1);
    EXPECT_EQ(pattern_mismatch(*frozen->first, static_cast<std::int32_t>(frame.x), 0), "") << overlay.label;

    // The page asked as soon as it had loaded, so the selection was there before its window.
    auto info = page_info(overlay.label);
    ASSERT_EQ(info["status"], 200) << info;
    EXPECT_EQ(info["data"], nlohmann::json::parse(R"({"mode":"area","display":{"displayId":)" +
                                                 std::to_string(overlay.display_id) + R"(,"shotId":)" +
                                                 std::to_string(overlay.shot_id) + R"(,"frame":{"x":)" +
                                                 std::to_string(int(frame.x)) + R"(,"y":0,"width":)" +
                                                 std::to_string(int(frame.width)) + R"(,"height":)" +
                                                 std::to_string(int(frame.height)) + R"(},"scale":1.0},"windows":[]})"));
  }

  // A window that is none of the overlays is not answered.
  auto pin = app.build_window(windows::window_config("pin-7", {10, 10, 50, 50}));
  ASSERT_TRUE(pin);
  EXPECT_EQ(overlay_info(**pin, app), std::nullopt);

  // A second start while the selection is open is ignored: no new frozen shot, the same windows.
  auto first_window = app.get_window(list[0].label);
  ASSERT_TRUE(begin(SelectionMode::Window));
  EXPECT_EQ(overlays(), list);
  EXPECT_FALSE(shots->shot_info(std::max(list[0].shot_id, list[1].shot_id) + 1));
  EXPECT_EQ(app.get_window(list[0].label), first_window);
}

TEST_F(Selection, WindowsAreListedOnlyInWindowModeRelativeToEachDisplay) {
  const auto left = desktop.open_window({.x = 200, .y = 150, .title = "links", .wm_class = "links"});
  const auto right = desktop.open_window({.x = 2300, .y = 300, .title = "rechts", .wm_class = "rechts"});
  const auto across = desktop.open_window({.x = 1800, .y = 600, .title = "quer", .wm_class = "quer"});
  std::vector<settings::WindowEntry> listed;
  ASSERT_TRUE(capture::testing::eventually([&] {
    auto all = capture::list_windows();
    if (!all) return false;
    listed = *all;
    return std::ranges::count_if(listed, [&](auto& e) { return e.id == left || e.id == right || e.id == across; }) == 3;
  }));
  auto frame_of = [&](std::uint32_t id) { return std::ranges::find(listed, id, &settings::WindowEntry::id)->frame; };

  ASSERT_TRUE(begin(SelectionMode::Window));
  const auto list = overlays();
  struct Expect {
    settings::Rect display;
    std::vector<std::uint32_t> ids;  // front-most first
  };
  for (const auto& e : {Expect{kLeft, {across, left}}, Expect{kRight, {across, right}}}) {
    auto info = page_info(on(list, e.display).label);
    EXPECT_EQ(info["data"]["mode"], "window");
    std::vector<std::uint32_t> ours;
    for (const auto& w : info["data"]["windows"]) {
      const auto id = w["id"].get<std::uint32_t>();
      if (std::ranges::find(e.ids, id) == e.ids.end()) continue;
      ours.push_back(id);
      const auto f = frame_of(id);
      EXPECT_EQ(w["frame"], nlohmann::json({{"x", f.x - e.display.x}, {"y", f.y - e.display.y},
                                            {"width", f.width}, {"height", f.height}}))
          << "window " << id << " on display at " << e.display.x;
    }
    EXPECT_EQ(ours, e.ids) << "display at " << e.display.x;
  }

  // In area mode the same windows are not offered.
  session->take();
  windows::close_overlays(app);
  ASSERT_TRUE(pump_until([&] { return overlay_labels().empty(); }, 5s));
  for (const auto& o : list) harness.clear_report(o.label, "info");
  ASSERT_TRUE(begin(SelectionMode::Area));
  for (const auto& o : overlays()) EXPECT_EQ(page_info(o.label)["data"]["windows"], nlohmann::json::array());
}

// The pages here paint nothing of their own: what a shown overlay shows is what its window draws.
TEST_F(Selection, AShownOverlayShowsItsFrozenDisplayUnderTheShadeWithoutItsPage) {
  ASSERT_TRUE(begin(SelectionMode::Area));
  // Frozen, the pattern leaves the screen; what shows it from here is the overlays.
  desktop.destroy(pattern);
  for (const auto& overlay : overlays()) ASSERT_TRUE(app.get_window(overlay.label)->show());
  const auto under_shade = [](std::uint32_t channel) {
    const std::uint32_t t = channel * (255 - windows::kOverlayShadeAlpha) + 0x80;
    return (t + (t >> 8)) >> 8;
  };
  std::string wrong;
  const auto shown = [&] {
    for (const auto& frame : {kLeft, kRight})
      for (int i = 1; i <= 3; ++i) {
        const auto x = static_cast<std::int16_t>(frame.x + frame.width * i / 4 + 5), y = static_cast<std::int16_t>(frame.height * i / 4 + 3);
        auto* reply = xcb_get_image_reply(
            desktop.xcb(), xcb_get_image(desktop.xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, desktop.root(), x, y, 1, 1, ~0u), nullptr);
        if (reply == nullptr) return false;
        const std::uint8_t* got = xcb_get_image_data(reply);
        const std::uint32_t want = pattern_rgba(x, y);
        const bool same = got[2] == under_shade(want & 0xff) && got[1] == under_shade(want >> 8 & 0xff) &&
                          got[0] == under_shade(want >> 16 & 0xff);
        if (!same) wrong = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got[2]) + " " +
                           std::to_string(got[1]) + " " + std::to_string(got[0]);
        std::free(reply);
        if (!same) return false;
      }
    return true;
  };
  EXPECT_TRUE(pump_until(shown, 10s)) << wrong;
}

TEST_F(Selection, AnAreaCropIsTheFrozenImagesExactPixelsOnBothMonitors) {
  ASSERT_TRUE(begin(SelectionMode::Area));
  const settings::Rect rect{10.5, 20, 100.3, 50};  // pixels 11, 20, 100 × 50
  for (const auto& frame : {kLeft, kRight}) {
    auto area = crop_frozen_area(*shots, on(overlays(), frame), rect);
    ASSERT_TRUE(area && *area);
    const auto& image = *(*area)->image;
    EXPECT_EQ(image.width, 100u);
    EXPECT_EQ(image.height, 50u);
    EXPECT_EQ(pattern_mismatch(image, static_cast<std::int32_t>(frame.x) + 11, 20), "") << "display at " << frame.x;
  }
}

TEST_F(Selection, OnlyTheOverlayUnderThePointerIsFocused) {
  desktop.warp_pointer(2500, 400);
  ASSERT_TRUE(begin(SelectionMode::Area));
  const auto list = overlays();
  for (const auto& o : list) page_info(o.label);
  auto right = app.get_window(on(list, kRight).label), left = app.get_window(on(list, kLeft).label);
  // The left one last, so that focusing it by mistake would leave it active.
  ASSERT_TRUE(overlay_ready(*right, app));
  ASSERT_TRUE(overlay_ready(*left, app));
  EXPECT_TRUE(pump_until([&] { return right->is_visible().value_or(false) && left->is_visible().value_or(false); }, 5s));
  // The window manager names the focused window as the active one.
  EXPECT_TRUE(pump_until([&] {
    const auto active = plavo_test::run_command("xdotool getactivewindow 2>/dev/null");
    return !active.empty() && std::stoull(active) == right->x11_id();
  }, 5s));
}

TEST_F(Selection, AFailedOpeningClosesTheOverlaysAndRemovesTheFrozenShots) {
  // Overlays are always built anew: a window already holding the right display's label fails.
  const auto right_id = capture::capture_all_displays()->at(1).display_id;
  ASSERT_TRUE(windows::open_overlay(app, right_id, kRight, 1));
  auto failed = begin(SelectionMode::Area);
  ASSERT_FALSE(failed);
  EXPECT_FALSE(failed.error().empty());
  EXPECT_TRUE(pump_until([&] { return overlay_labels().empty(); }, 5s));
  EXPECT_FALSE(session->inspect([](const ActiveSelection&) { return true; }));
  for (std::uint32_t id = 1; id <= 2; ++id) EXPECT_FALSE(shots->shot_info(id)) << id;
  // The start mark was cleared: the next start runs.
  ASSERT_TRUE(begin(SelectionMode::Area));
  EXPECT_EQ(overlays().size(), 2u);
}

TEST_F(Selection, NoDisplayFoundRecordsNoSelection) {
  capture::testing::FakeCaptureSource no_displays;  // the real X server always has a display
  auto started = on_worker([&] { return begin_selection(app, SelectionMode::Area, no_displays); });
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), "Kein Bildschirm gefunden");
  EXPECT_FALSE(session->inspect([](const ActiveSelection&) { return true; }));
  EXPECT_TRUE(overlay_labels().empty());
  EXPECT_TRUE(session->try_mark_start());
}

}  // namespace
}  // namespace plavo_lib::actions::testing
