// Storing changed shortcuts, and taking them away and back, with the real tray icon and X key grabs.
#include <cstdlib>

#include "command_app.h"
#include "hotkeys/shortcut_backend.h"
#include "menu/tray.h"
#include "platform/appindicator_tray.h"
#include "platform/x11_hotkeys.h"
#include "settings/settings_json.h"

namespace {

using nlohmann::json;
using plavo_lib::settings::Settings;

// Adds a real shortcut backend and a tray to the application's states, so that set_settings
// reaches them as it would in the program.
class ShortcutCommands : public CommandApp {
 protected:
  ShortcutCommands() {
    auto made = plavo_lib::platform::make_x11_shortcut_backend();
    // A constructor cannot use the fatal ASSERT macros, so a missing X server or tray ends the
    // test with an exception.
    if (!made) throw std::runtime_error(made.error());
    backend = std::shared_ptr<plavo_lib::hotkeys::ShortcutBackend>(std::move(*made));
    app.states().manage(backend);
    if (!plavo_lib::menu::create_tray(*tray, store->get().hotkeys)) throw std::runtime_error("kein Tray");
    app.states().manage<plavo_lib::menu::TrayComponent>(tray);
  }
  // Key grabs belong to the X server and not to the fixture; releasing them lets the next test's
  // backend register the same keys.
  ~ShortcutCommands() override { (void)backend->unregister_all(); }

  std::unique_ptr<Sent> set(const Settings& s) {
    return call("set_settings", {{"settings", json::parse(*plavo_lib::settings::respond_settings(s))}});
  }
  // Presses the keys as a user would and reports whether the editor came up.
  bool press_shows_editor(const std::string& keys) {
    // An editor still visible from an earlier press would make the check pass without the shortcut
    // working.
    if (auto editor = app.get_window("editor")) (void)editor->hide();
    EXPECT_EQ(std::system(("xdotool key " + keys).c_str()), 0);
    return plavo_test::pump_until([&] {
      // The window is looked up anew in each round because the key press may be what creates it. A
      // shortcut that does nothing costs the full 1.5 seconds and gives false.
      auto editor = app.get_window("editor");
      return editor && editor->is_visible().value_or(false);
    }, std::chrono::milliseconds(1500));
  }

  std::shared_ptr<plavo_lib::hotkeys::ShortcutBackend> backend;
  std::shared_ptr<plavo_lib::platform::AppIndicatorTray> tray =
      std::make_shared<plavo_lib::platform::AppIndicatorTray>(plavo_lib::platform::TrayEvents{});
};

TEST_F(ShortcutCommands, ChangedAcceleratorsRebuildTheMenuAndRegisterAnew) {
  struct Case {
    const char* what;
    void (*change)(Settings&);
    bool rebuilt;
  };
  // The cases build on each other through the store: the third sets show_app and the fourth clears
  // it again. A change in spelling alone already counts as a change of the shortcuts, while
  // another save folder leaves the menu as it is.
  const Case cases[] = {
      {"save folder only", [](Settings& s) { s.save_folder = "/srv/anders"; }, false},
      {"letter case", [](Settings& s) { s.hotkeys.ocr = "control+Alt+CmdOrCtrl+O"; }, true},
      {"unset to set", [](Settings& s) { s.hotkeys.show_app = "Alt+F9"; }, true},
      {"set to unset", [](Settings& s) { s.hotkeys.show_app.reset(); }, true},
  };
  for (const auto& c : cases) {
    Settings s = store->get();
    c.change(s);
    GtkMenu* before = tray->current_menu();
    auto sent = set(s);
    EXPECT_EQ(sent->json(), json::array()) << c.what << ": " << sent->error().value_or("");
    EXPECT_EQ(store->get(), s) << c.what;
    // A rebuilt menu is recognised by its new GtkMenu pointer.
    EXPECT_EQ(tray->current_menu() != before, c.rebuilt) << c.what;
  }
}

TEST_F(ShortcutCommands, RefusedShortcutsAreAnsweredAndTheRecordIsSavedAllTheSame) {
  Settings s = store->get();
  s.hotkeys.show_app = "Alt+F9";
  // "Bogus" is no key name, so this shortcut alone is refused. It is named in the answer but stays
  // in the saved record.
  s.hotkeys.repeat_area = "Control+Bogus";
  auto sent = set(s);
  EXPECT_EQ(sent->json(), json::array({"Control+Bogus: Unbekannte Taste „Bogus“"}));
  EXPECT_EQ(store->get(), s);
  EXPECT_TRUE(press_shows_editor("alt+F9")) << "the other shortcuts are registered";
}

TEST_F(ShortcutCommands, SuspendTakesTheShortcutsAwayAndResumeGivesThemBack) {
  Settings s = store->get();
  s.hotkeys.show_app = "Alt+F9";
  ASSERT_EQ(set(s)->json(), json::array());
  EXPECT_EQ(call("suspend_hotkeys")->json(), json(nullptr));
  // The press must go unanswered here, which shows that the grab is really gone and that the later
  // success comes from resuming.
  EXPECT_FALSE(press_shows_editor("alt+F9"));
  EXPECT_EQ(call("resume_hotkeys")->json(), json::array());
  EXPECT_TRUE(press_shows_editor("alt+F9"));
  // Resuming while the shortcuts are active must neither report them as refused nor lose them.
  EXPECT_EQ(call("resume_hotkeys")->json(), json::array()) << "without a suspend before it";
  EXPECT_TRUE(press_shows_editor("alt+F9"));
}

}  // namespace
