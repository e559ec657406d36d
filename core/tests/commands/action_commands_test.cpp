// Opening image files, starting actions, text recognition and the overlay calls outside a selection.
#include "command_app.h"
#include "windows/windows.h"

namespace {

using nlohmann::json;

class ActionCommands : public CommandApp {};

TEST_F(ActionCommands, RunActionStartsKnownActionsAndNamesUnknownOnes) {
  // Ids must match exactly: other case, a trailing space and an empty id are refused, and the
  // message repeats the id unchanged. quit is refused too.
  for (std::string id : {"Capture-Area", "capture-area ", "", "quit"})
    EXPECT_EQ(call("run_action", {{"id", id}})->error(), "Unbekannte Aktion " + id) << id;
  EXPECT_TRUE(app.windows().empty()) << "nothing ran";
  EXPECT_EQ(call("run_action", {{"id", "settings"}})->json(), json(nullptr));
  auto settings_window = app.get_window("settings");
  ASSERT_TRUE(settings_window) << "shown at once on the main thread";
  EXPECT_TRUE(settings_window->is_visible().value_or(false));
}

TEST_F(ActionCommands, OpenImagesOpensTheFirstPathOnly) {
  EXPECT_EQ(call("open_images", {{"paths", json::array()}})->error(), "Keine Datei");
  const auto first = home / "erstes.png", second = home / "zweites.png";
  // Different widths tell the two files apart afterwards: a current shot 6 wide comes from the
  // first, 9 from the second.
  for (auto [path, w] : {std::pair{first, 6u}, std::pair{second, 9u}}) {
    auto png = png_of(w, 4);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  }
  EXPECT_EQ(call("open_images", {{"paths", {first.string(), second.string()}}})->json(), json(nullptr));
  auto current = shots->current_shot_info();
  ASSERT_TRUE(current);
  EXPECT_EQ((std::pair{current->width, current->scale}), (std::pair{std::uint64_t{6}, 1.0}));
  EXPECT_TRUE(app.get_window("editor"));

  // A path that cannot be opened must give a message and leave the current shot as it was.
  auto missing = call("open_images", {{"paths", {(home / "fehlt.png").string()}}});
  EXPECT_TRUE(missing->error() && !missing->error()->empty());
  EXPECT_EQ(shots->current_shot_info(), current);
}

TEST_F(ActionCommands, RecognizeTextAnswersReadingAndDecodingFailures) {
  // The last argument is percent-encoded JSON: %7B%7D is {}, so scale is missing and the message
  // must name it.
  auto no_scale = raw("recognize_text", png_of(4, 4), "%7B%7D");
  ASSERT_TRUE(no_scale->error());
  EXPECT_NE(no_scale->error()->find("scale"), std::string::npos) << *no_scale->error();
  // Here the argument is {"scale":3} and complete, so the one-byte body is what fails.
  EXPECT_EQ(raw("recognize_text", Bytes{'x'}, "%7B%22scale%22%3A3%7D")->error(), "Datei ist kein lesbares Bild");
  // Sent without image bytes, which has an error text of its own, apart from the one for
  // undecodable bytes.
  auto json_body = call("recognize_text");
  EXPECT_EQ(json_body->error(), "Bilddaten fehlen");
  // An empty white image holds neither text nor codes: null, and the user is told by a notification.
  plavo_lib::capture::Pixels white(64 * 32 * 4, 255);
  auto blank = *plavo_lib::capture::encode_image(plavo_lib::capture::make_image(64, 32, white), false);
  EXPECT_EQ(raw("recognize_text", blank, "%7B%22scale%22%3A3%7D")->json(), json(nullptr));
}

TEST_F(ActionCommands, OverlayCallsOutsideASelectionChangeNothing) {
  // An editor window acts as the caller while no selection is running, so there is nothing to
  // describe or finish.
  auto editor = app.build_window(plavo_lib::windows::window_config("editor"));
  ASSERT_TRUE(editor);
  EXPECT_EQ(call("overlay_info", json::object(), *editor)->json(), json(nullptr));
  EXPECT_EQ(call("overlay_finish", {{"selection", {{"kind", "cancel"}}}}, *editor)->json(), json(nullptr));
  // The cancel must not close the window that sent it.
  EXPECT_TRUE(app.get_window("editor"));
}

}  // namespace
