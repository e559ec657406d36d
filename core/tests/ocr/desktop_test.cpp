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
#include "support/dunst_history.h"

namespace plavo_lib::ocr {
namespace {

// Asks for the UTF8_STRING target, so umlauts can be compared byte for byte with the UTF-8
// literals in the tests.
std::string clipboard_text() {
  const auto bytes = clipboard_as("UTF8_STRING");
  return {bytes.begin(), bytes.end()};
}

TEST(DesktopCopySteps, TextReachesClipboardAndNotificationAsTheSettingsAsk) {
  test::ScopedEnv lang("LANG", "de_DE.UTF-8");
  // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG, so they are removed for the German
  // locale to take effect.
  test::ScopedEnv language("LANGUAGE", std::nullopt);
  test::ScopedEnv lc_all("LC_ALL", std::nullopt);
  test::ScopedEnv lc_messages("LC_MESSAGES", std::nullopt);
  settings::Settings record;
  // With this flag on, "Straßen-\nbahn" must arrive as "Straßenbahn"; the steps get the setting
  // through the store.
  record.ocr_remove_line_breaks = true;
  const settings::Store store(std::filesystem::temp_directory_path() / "plavo-ocr-settings.json", record);
  const CopySteps steps = desktop_copy_steps(store);

  ASSERT_TRUE(recognize_and_copy(steps, test::share(test::render_text("Die Straßen-\nbahn fährt", 500, 160))));
  EXPECT_EQ(clipboard_text(), "Die Straßenbahn fährt");
  EXPECT_TRUE(plavo_test::notified({"Text kopiert", "Die Straßenbahn fährt"}));

  // Empty text gives a plain white canvas. The 240-pixel code at (10, 10) leaves a 10-pixel border
  // on each side of 260.
  capture::RgbaImage code = test::render_text("", 260, 260);
  test::draw_qr(code, "https://plavo.example/", 10, 10, 240);
  ASSERT_TRUE(recognize_and_copy(steps, test::share(std::move(code))));
  EXPECT_EQ(clipboard_text(), "https://plavo.example/");
  EXPECT_TRUE(plavo_test::notified({"QR-Code kopiert", "https://plavo.example/"}));

  // Finding nothing still counts as success and is announced by a notification.
  ASSERT_TRUE(recognize_and_copy(steps, test::share(test::render_text("", 300, 100))));
  EXPECT_TRUE(plavo_test::notified({"Kein Text erkannt", "Im gewählten Bereich wurde kein Text gefunden."}));
  // The link from the previous step is still there, which shows that a run without a result leaves
  // the clipboard alone.
  EXPECT_EQ(clipboard_text(), "https://plavo.example/");
}

}  // namespace
}  // namespace plavo_lib::ocr
