// Reading stored shots and pinning an edited image, through the program's command table.
#include <array>

#include "command_app.h"
#include "support/x11_props.h"
#include "windows/windows.h"

namespace {

using nlohmann::json;
using plavo_lib::capture::make_image;

class ShotCommands : public CommandApp {
 protected:
  // Hands the store both the PNG bytes and the image made from them, so a test can compare an
  // answer with exactly what went in. It only inserts: the shot is not current until a test calls
  // make_current.
  std::uint32_t stored(std::uint32_t width, std::uint32_t height, double scale = 1) {
    auto png = png_of(width, height);
    return shots->insert_shot(image_of(png), scale, png).id;
  }
};

TEST_F(ShotCommands, ShotPngAnswersTheStoredBytesOrNamesTheMissingId) {
  const auto first = stored(4, 3);
  shots->make_current(first);
  auto bytes = call("shot_png", {{"id", first}});
  EXPECT_EQ(bytes->bytes(), shots->shot_png_bytes(first));

  const auto second = stored(5, 5);
  shots->make_current(second);  // drops the first
  // Id 0 was never given out and the first id has been dropped. Both get the same sentence with
  // their own number filled in, so the page can't tell the two cases apart.
  EXPECT_EQ(call("shot_png", {{"id", 0}})->error(), "Bild 0 ist nicht mehr vorhanden");
  EXPECT_EQ(call("shot_png", {{"id", first}})->error(), "Bild " + std::to_string(first) + " ist nicht mehr vorhanden");
}

TEST_F(ShotCommands, CurrentShotIsNullUntilAShotIsDelivered) {
  const auto frozen = stored(8, 6, 2);
  EXPECT_EQ(call("current_shot")->json(), json(nullptr)) << "stored shots are not current";
  shots->make_current(frozen);
  // Width and height are the stored pixels and are not divided by the scale: 8 by 6 at scale 2 is
  // answered as 8 by 6.
  EXPECT_EQ(call("current_shot")->json(), (json{{"id", frozen}, {"width", 8}, {"height", 6}, {"scale", 2.0}}));
  EXPECT_EQ(call("shot_info", {{"id", frozen}})->json(), call("current_shot")->json());
}

TEST_F(ShotCommands, PinShotReadsTheShotFromThePinWindowsLabel) {
  const auto kept = stored(10, 10);
  const auto gone = stored(10, 10);
  shots->remove_shot(gone);
  struct Case {
    std::string label;
    json answer;
  };
  // Only a "pin-" label followed by the id of a shot still in the store gets an answer; the rest
  // get null, not an error. 4294967296 is 2^32, one more than a 32-bit id can hold, and must not
  // wrap round to 0.
  const Case cases[] = {
      {"editor", json(nullptr)},
      {"pin-" + std::to_string(kept), json{{"id", kept}, {"width", 10}, {"height", 10}, {"scale", 1.0}}},
      {"pin-" + std::to_string(gone), json(nullptr)},
      {"pin-x", json(nullptr)},
      {"pin-4294967296", json(nullptr)},
  };
  for (const auto& c : cases) {
    // The label is the only input: the command gets no arguments and takes the id from the window
    // it is called from, so each case needs a real window.
    auto window = app.build_window(plavo_lib::windows::window_config(c.label, {10, 10, 50, 50}));
    ASSERT_TRUE(window) << c.label;
    EXPECT_EQ(call("pin_shot", json::object(), *window)->json(), c.answer) << c.label;
    (void)(*window)->destroy();
  }
}

TEST_F(ShotCommands, PinImageStoresThePostedBytesAndCentresItsPinOnThePointer) {
  // The pointer has to be in place before the call, because the pin's position is derived from it.
  // With --sync xdotool returns only after the pointer has moved.
  output_text("timeout 10 xdotool mousemove --sync 1000 500");

  const auto png = png_of(400, 300);
  // The body is the raw PNG, so the options travel beside it as percent-encoded JSON, here
  // {"scale":2}.
  auto sent = raw("pin_image", png, "%7B%22scale%22%3A2%7D");
  EXPECT_EQ(sent->json(), json(nullptr)) << sent->error().value_or("");
  const std::uint32_t id = 1;  // the first shot of this store
  EXPECT_EQ(shots->shot_png_bytes(id), png) << "stored as posted";
  EXPECT_EQ(shots->shot_info(id), (plavo_lib::settings::ShotInfo{id, 400, 300, 2}));
  EXPECT_EQ(shots->current_shot_info(), std::nullopt);

  auto pin = app.get_window("pin-1");
  ASSERT_TRUE(pin);
  // 400 by 300 pixels at scale 2 make a window of 200 by 150. Centred on 1000,500 its corner is at
  // 1000 - 100 = 900 and 500 - 75 = 425. The result of the wait is not checked; the geometry is
  // read again below, so a timeout fails with the real numbers.
  plavo_test::pump_until([&] {
    auto g = plavo_test::x_geometry(pin->x11_id());
    return g && g->viewable && g->x == 900 && g->y == 425;
  }, std::chrono::seconds(5));
  auto g = plavo_test::x_geometry(pin->x11_id());
  ASSERT_TRUE(g);
  EXPECT_EQ((std::array{g->x, g->y, g->width, g->height}), (std::array{900, 425, 200, 150}));
}

TEST_F(ShotCommands, PinImageOfBytesThatAreNoImageStoresNothing) {
  auto sent = raw("pin_image", Bytes{'n', 'o', 'p', 'e'}, "%7B%22scale%22%3A1%7D");
  EXPECT_EQ(sent->error(), "Datei ist kein lesbares Bild");
  // The first shot of a store gets id 1, so an empty answer for 1 shows that nothing was inserted
  // before the bytes were refused.
  EXPECT_EQ(shots->shot_info(1), std::nullopt);
  EXPECT_TRUE(app.windows().empty());
}

TEST_F(ShotCommands, PinImageWhosePinCannotOpenAnswersTheWindowErrorAndKeepsTheShot) {
  // The new shot will get id 1 and its pin the label "pin-1". A window already holding that label
  // makes opening the pin fail after the shot has been stored.
  auto taken = app.build_window(plavo_lib::windows::window_config("pin-1", {0, 0, 20, 20}));
  ASSERT_TRUE(taken);
  auto sent = raw("pin_image", png_of(20, 20), "%7B%22scale%22%3A1%7D");
  ASSERT_TRUE(sent->error());
  EXPECT_FALSE(sent->error()->empty());
  EXPECT_TRUE(shots->shot_info(1)) << "no window exists whose end would remove it";
}

}  // namespace
