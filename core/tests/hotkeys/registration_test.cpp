/*
 * Checks which shortcuts the settings yield and in what order, and how applying and suspending
 * them copes with a backend that cannot release. The fake backend records each accelerator and
 * keeps its handler, so the test can send key events itself without pressing a key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hotkeys/hotkeys.h"
#include "output/log_capture.h"

namespace {

using namespace plavo_lib;
using actions::Action;

// Plain pairs can be compared as a whole vector, order included.
std::vector<std::pair<Action, std::string>> pairs_of(const settings::Hotkeys& hotkeys) {
  std::vector<std::pair<Action, std::string>> out;
  for (const auto& pair : hotkeys::shortcut_pairs(hotkeys)) out.emplace_back(pair.action, pair.accelerator);
  return out;
}

TEST(ShortcutPairs, SetEntriesInActionOrder) {
  EXPECT_EQ(pairs_of(settings::default_hotkeys()),
            (std::vector<std::pair<Action, std::string>>{{Action::CaptureFullscreen, "CmdOrCtrl+Shift+1"},
                                                         {Action::CaptureArea, "CmdOrCtrl+Shift+2"},
                                                         {Action::RecognizeText, "Control+Alt+CmdOrCtrl+O"}}));
  EXPECT_TRUE(pairs_of(settings::Hotkeys{}).empty());

  settings::Hotkeys last_and_empty;
  // Set in reverse on purpose of the check: the result follows the actions' order. An entry that
  // is set but empty still yields a pair, while unset ones yield none.
  last_and_empty.show_app = "Control+F1";
  last_and_empty.active_window = "";
  EXPECT_EQ(pairs_of(last_and_empty), (std::vector<std::pair<Action, std::string>>{
                                          {Action::CaptureActiveWindow, ""}, {Action::ShowApp, "Control+F1"}}));
}

// The X server never refuses to release a grab, so this stand-in does.
class FakeBackendWhoseReleaseFails final : public hotkeys::ShortcutBackend {
 public:
  std::expected<void, std::string> register_shortcut(std::string_view accelerator,
                                                     hotkeys::ShortcutHandler handler) override {
    // Stored as a string of its own, because the view need not outlive the call.
    registered.emplace_back(accelerator);
    handlers.push_back(std::move(handler));
    return {};
  }
  std::expected<void, std::string> unregister_all() override {
    ++releases;
    return std::unexpected("Verbindung verloren");
  }
  std::vector<std::string> registered;
  std::vector<hotkeys::ShortcutHandler> handlers;
  int releases = 0;
};

TEST(ApplyHotkeys, AFailedReleaseIsLoggedAndRegistrationGoesOn) {
  LogCapture log;
  FakeBackendWhoseReleaseFails backend;
  std::vector<Action> ran;
  auto failures = hotkeys::apply_hotkeys(backend, settings::default_hotkeys(), [&](Action a) { ran.push_back(a); });
  EXPECT_TRUE(failures.empty());
  // One release comes from applying and a second from suspending below, which is why the log ends
  // up with the same warning twice.
  EXPECT_EQ(backend.releases, 1);
  EXPECT_EQ(backend.registered,
            (std::vector<std::string>{"CmdOrCtrl+Shift+1", "CmdOrCtrl+Shift+2", "Control+Alt+CmdOrCtrl+O"}));
  hotkeys::suspend_hotkeys(backend);
  const std::string warning = "plavo_lib::hotkeys|warning|Kürzel konnten nicht gelöst werden: Verbindung verloren";
  EXPECT_EQ(log.records(), (std::vector<std::string>{warning, warning}));

  // Each handler runs its own action on a press only.
  backend.handlers[2](hotkeys::KeyEvent::Released);
  // Handlers lie in the order of registration, so index 2 is text recognition and index 0 the full
  // screen. The release sent before adds nothing, which leaves two entries in `ran`.
  backend.handlers[2](hotkeys::KeyEvent::Pressed);
  backend.handlers[0](hotkeys::KeyEvent::Pressed);
  EXPECT_EQ(ran, (std::vector<Action>{Action::RecognizeText, Action::CaptureFullscreen}));
}

}  // namespace
