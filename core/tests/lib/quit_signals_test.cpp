// The running program ended by a signal, as a logout (SIGTERM), Ctrl+C in its terminal (SIGINT) or
// a closed terminal (SIGHUP) ends it: like its quit item, with the clipboard handed over.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "clipboard/test_clipboard_manager.h"
#include "plavo_process.h"
#include "settings/settings_json.h"
#include "support/dunst_history.h"
#include "support/x11_props.h"

namespace {

using namespace std::chrono_literals;
using plavo_test::Plavo;
using plavo_test::slurp;
using plavo_test::wait_for;

class QuitSignal : public plavo_test::ProgramFolders, public ::testing::WithParamInterface<int> {
 protected:
  // Captures are copied, neither saved nor shown.
  void write_copy_only_settings() {
    plavo_lib::settings::Settings settings;
    settings.welcome_shown = true;
    settings.after_capture = {.show = false, .copy = true, .save = false};
    std::filesystem::create_directories(settings_file.parent_path());
    std::ofstream(settings_file) << plavo_lib::settings::write_settings_pretty(settings).value();
  }

  // Once the program's tray window is there, the pointer on the right display (1280 x 1024) and
  // its shortcut pressed until that display is on the clipboard: the press is repeated while the
  // shortcuts may not be grabbed yet.
  bool copy_right_display() {
    if (!wait_for([] { return std::system("timeout 5 xdotool search --name '^Plavo$' >/dev/null") == 0; }, 30s))
      return false;
    const std::string png_1280_by_1024 = "89504e470d0a1a0a0000000d494844520000050000000400";
    const auto copied = [&] {
      return plavo_test::run_command(
                 "timeout 5 xclip -selection clipboard -o -t image/png 2>/dev/null | head -c 24 | xxd -p -c 24")
          .starts_with(png_1280_by_1024);
    };
    for (int press = 0; press < 3; ++press) {
      if (std::system("timeout 10 xdotool mousemove 2000 500 key ctrl+shift+1") != 0) return false;
      if (wait_for(copied, 5s)) return true;
    }
    return false;
  }
};

TEST_P(QuitSignal, EndsWithExitCodeZeroAndHandsTheCopiedCaptureOver) {
  write_copy_only_settings();
  TestClipboardManager manager;
  auto saved = manager.saved();

  Plavo plavo(config, state, output);
  ASSERT_TRUE(copy_right_display()) << slurp(output);

  plavo.send(GetParam());
  auto ended = plavo.wait_end(10s);
  ASSERT_TRUE(ended) << slurp(output);
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended << "\n" << slurp(output);
  ASSERT_EQ(saved.wait_for(5s), std::future_status::ready) << "no hand-over to the clipboard manager";
  const auto forms = saved.get();
  ASSERT_TRUE(forms.contains("image/png"));
  const auto& png = forms.at("image/png");
  EXPECT_EQ(std::string(png.begin(), png.begin() + std::min<std::size_t>(24, png.size())),
            std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x05\0\0\0\x04\0", 24));
  // GLib's warnings, the frame clock's among them.
  const std::string log = slurp(output);
  EXPECT_EQ(log.find("-WARNING **"), std::string::npos) << log;
}

// Holds a process stopped for its own life.
struct Stopped {
  explicit Stopped(pid_t held) : pid(held) { kill(pid, SIGSTOP); }
  ~Stopped() { kill(pid, SIGCONT); }
  pid_t pid;
};

// A capture's "Kopiert" notice waits for a notification server that does not answer: the end
// does not wait for it.
TEST_P(QuitSignal, EndsAtOnceWhileANotificationWaitsForItsServer) {
  write_copy_only_settings();
  const pid_t server = plavo_test::notification_server();
  ASSERT_GT(server, 0) << "no notification server on the session bus";

  const Stopped stalled(server);
  Plavo plavo(config, state, output);
  ASSERT_TRUE(copy_right_display()) << slurp(output);

  plavo.send(GetParam());
  auto ended = plavo.wait_end(3s);
  ASSERT_TRUE(ended) << "still running 3 s after the signal\n" << slurp(output);
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended << "\n" << slurp(output);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
