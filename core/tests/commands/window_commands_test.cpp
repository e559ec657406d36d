// Moving between windows and copying text, through the program's command table.
#include "command_app.h"
#include "windows/windows.h"

namespace {

using nlohmann::json;
namespace w = plavo_lib::windows;

class WindowCommands : public CommandApp {
 protected:
  // A window that does not exist and one whose state cannot be read both count as not visible. A
  // false answer therefore doesn't tell hidden from destroyed, and the tests look the label up as
  // well where that matters.
  bool visible(const std::string& label) {
    auto window = app.get_window(label);
    return window && window->is_visible().value_or(false);
  }
};

TEST_F(WindowCommands, EditCurrentHidesTheThumbnailAndShowsTheEditorWithItsSetting) {
  EXPECT_EQ(call("edit_current")->json(), json(nullptr));
  EXPECT_TRUE(visible("editor"));
  EXPECT_FALSE(app.get_window("thumbnail")) << "no thumbnail is built";

  ASSERT_TRUE(w::show_thumbnail(app, {0, 0, 1920, 1080}, 1.5));
  ASSERT_TRUE(visible("thumbnail"));
  // Kept so that the comparison at the end can show that closing and editing again brings back
  // this window and does not build a second one.
  auto editor = app.get_window("editor");
  // The editor has to be hidden first, otherwise its being visible after the second edit_current
  // would prove nothing.
  EXPECT_EQ(call("close_window", json::object(), editor)->json(), json(nullptr));
  EXPECT_FALSE(visible("editor"));
  EXPECT_EQ(call("edit_current")->json(), json(nullptr));
  EXPECT_FALSE(visible("thumbnail"));
  EXPECT_TRUE(visible("editor"));
  EXPECT_EQ(app.get_window("editor"), editor) << "the same page is shown again";
}

TEST_F(WindowCommands, CloseWindowHidesEditorAndSettingsAndDestroysTheOthers) {
  ASSERT_TRUE(w::show_editor(app, false));
  ASSERT_TRUE(w::show_settings_window(app));
  ASSERT_TRUE(w::show_welcome(app));
  ASSERT_TRUE(w::show_thumbnail(app, {0, 0, 1920, 1080}, 1.5));
  ASSERT_TRUE(w::open_pin(app, 3, {100, 100, 80, 60}));
  ASSERT_TRUE(w::open_overlay(app, 2, {0, 0, 300, 200}, 1));
  // These two must still be found under their label after closing; only their visibility changes.
  for (std::string label : {"editor", "settings"}) {
    EXPECT_EQ(call("close_window", json::object(), app.get_window(label))->json(), json(nullptr)) << label;
    EXPECT_TRUE(app.get_window(label)) << label << " is kept";
    EXPECT_FALSE(visible(label)) << label;
  }
  for (std::string label : {"welcome", "thumbnail", "pin-3", "overlay-2"}) {
    auto window = app.get_window(label);
    EXPECT_EQ(call("close_window", json::object(), window)->json(), json(nullptr)) << label;
    // The window leaves the application's table only while the event loop runs, hence the pumping.
    // The test still holds the window here, so its label must become free without the last
    // reference going away.
    EXPECT_TRUE(plavo_test::pump_until([&] { return !app.get_window(label); }, std::chrono::seconds(5))) << label;
  }
}

TEST_F(WindowCommands, CopyTextPutsTheTextOnTheClipboard) {
  const std::string text = "Grüße\nzweite Zeile";
  EXPECT_EQ(call("copy_text", {{"text", text}})->json(), json(nullptr));
  // On X11 the program owning the clipboard hands over the text when another one asks for it. The
  // event loop must keep running while xclip waits, or the request would go unanswered until the
  // timeout.
  auto got = output_while_pumping("timeout 20 xclip -selection clipboard -o -t UTF8_STRING");
  EXPECT_EQ(std::string(got.begin(), got.end()), text);
}

}  // namespace
