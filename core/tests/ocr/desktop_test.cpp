// The copy steps of the running program: the settings store's flag, the system clipboard as
// xclip reads it and the notifications as dunst received them.
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "clipboard/x_tools.h"
#include "fixtures.h"
#include "ocr/copy.h"
#include "settings/store.h"

namespace plavo_lib::ocr {
namespace {

using Notification = std::pair<std::string, std::string>;

// Title and body of every notification dunst has shown, closing the open ones first.
std::vector<Notification> notifications() {
  output_text("dunstctl close-all");
  std::vector<Notification> found;
  const auto history = nlohmann::json::parse(output_text("dunstctl history"), nullptr, false);
  if (history.is_discarded()) return found;
  for (const auto& entry : history["data"][0]) {
    found.emplace_back(entry["summary"]["data"].get<std::string>(), entry["body"]["data"].get<std::string>());
  }
  return found;
}

bool arrives(const Notification& expected) {
  for (int i = 0; i < 50; ++i) {
    for (const auto& got : notifications()) {
      if (got == expected) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::string clipboard_text() {
  const auto bytes = clipboard_as("UTF8_STRING");
  return {bytes.begin(), bytes.end()};
}

TEST(DesktopCopySteps, TextReachesClipboardAndNotificationAsTheSettingsAsk) {
  test::ScopedEnv lang("LANG", "de_DE.UTF-8");
  test::ScopedEnv language("LANGUAGE", std::nullopt);
  test::ScopedEnv lc_all("LC_ALL", std::nullopt);
  test::ScopedEnv lc_messages("LC_MESSAGES", std::nullopt);
  settings::Settings record;
  record.ocr_remove_line_breaks = true;
  const settings::Store store(std::filesystem::temp_directory_path() / "plavo-ocr-settings.json", record);
  const CopySteps steps = desktop_copy_steps(store);

  ASSERT_TRUE(recognize_and_copy(steps, test::share(test::render_text("Die Straßen-\nbahn fährt", 500, 160))));
  EXPECT_EQ(clipboard_text(), "Die Straßenbahn fährt");
  EXPECT_TRUE(arrives({"Text kopiert", "Die Straßenbahn fährt"}));

  capture::RgbaImage code = test::render_text("", 260, 260);
  test::draw_qr(code, "https://plavo.example/", 10, 10, 240);
  ASSERT_TRUE(recognize_and_copy(steps, test::share(std::move(code))));
  EXPECT_EQ(clipboard_text(), "https://plavo.example/");
  EXPECT_TRUE(arrives({"QR-Code kopiert", "https://plavo.example/"}));

  ASSERT_TRUE(recognize_and_copy(steps, test::share(test::render_text("", 300, 100))));
  EXPECT_TRUE(arrives({"Kein Text erkannt", "Im gewählten Bereich wurde kein Text gefunden."}));
  EXPECT_EQ(clipboard_text(), "https://plavo.example/");
}

}  // namespace
}  // namespace plavo_lib::ocr
