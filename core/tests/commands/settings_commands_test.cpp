// The settings page's record: read with the live launch-at-login state, stored whole.
#include <algorithm>

#include "command_app.h"
#include "base/app_identity.h"
#include "settings/settings_json.h"
#include "support/x11_props.h"
#include "windows/windows.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class SettingsCommands : public CommandApp {
 protected:
  fs::path entry() const { return home / "config" / "autostart"; }
  // A missing folder and an empty one both count as no entry; the error codes keep the file system
  // calls from throwing.
  bool entry_present() const {
    std::error_code ec;
    return fs::exists(entry(), ec) && !fs::is_empty(entry(), ec);
  }
  // The settings as the JSON the page receives, made by the program's own writer, so tests can
  // send it back or compare it.
  json record_of(const plavo_lib::settings::Settings& s) { return json::parse(*plavo_lib::settings::respond_settings(s)); }
  std::string file_text() const {
    auto bytes = file_bytes(store->path());
    return {bytes.begin(), bytes.end()};
  }
};

TEST_F(SettingsCommands, GetSettingsReadsLaunchAtLoginLive) {
  auto s = store->get();
  s.launch_at_login = true;
  ASSERT_TRUE(store->save(s));
  // The answer takes the flag from the autostart folder and not from the record, so a stored true
  // is reported as false here.
  EXPECT_EQ(call("get_settings")->json()->at("launchAtLogin"), false) << "the file says true, no entry exists";
  EXPECT_TRUE(store->get().launch_at_login) << "the record in memory is not changed";

  s.launch_at_login = false;
  s.save_folder = "/srv/bilder";
  ASSERT_TRUE(store->save(s));
  fs::create_directories(entry());
  // The entry's Exec names the running test program, read from /proc/self/exe. The temporary
  // stream closes at the end of the statement, so the file is complete before the command looks
  // for it.
  std::ofstream(entry() / (std::string(plavo_lib::kAppIdentifier) + ".desktop"))
      << "[Desktop Entry]\nType=Application\nExec=\"" << fs::read_symlink("/proc/self/exe").string() << "\"\n";
  // All other fields must come from the store unchanged; only the flag is replaced by the live
  // state.
  auto expected = record_of(s);
  expected["launchAtLogin"] = true;
  EXPECT_EQ(call("get_settings")->json(), expected) << "the entry exists, the file says false";
}

TEST_F(SettingsCommands, SetSettingsSavesTheWholeRecordAndSwitchesLaunchAtLogin) {
  auto s = store->get();
  s.save_folder = home / "neu";
  s.always_on_top = true;
  s.launch_at_login = true;
  s.color_format = plavo_lib::settings::ColorFormat::Oklch;
  auto sent = call("set_settings", {{"settings", record_of(s)}});
  // Success is an empty array and not null, because the command answers with the list of shortcuts
  // that were refused.
  EXPECT_EQ(sent->json(), json::array()) << sent->error().value_or("");
  EXPECT_EQ(store->get(), s);
  // Memory and file are checked separately: the file must be exactly what the pretty writer makes
  // of the same record.
  EXPECT_EQ(file_text(), *plavo_lib::settings::write_settings_pretty(s));
  EXPECT_TRUE(entry_present());
  EXPECT_EQ(call("get_settings")->json()->at("launchAtLogin"), true);

  s.launch_at_login = false;
  EXPECT_EQ(call("set_settings", {{"settings", record_of(s)}})->json(), json::array());
  EXPECT_FALSE(entry_present());
}

TEST_F(SettingsCommands, SetSettingsSetsTheEditorsAlwaysOnTop) {
  auto editor = plavo_lib::windows::show_editor(app, false);
  ASSERT_TRUE(editor);
  auto s = store->get();
  s.always_on_top = true;
  EXPECT_EQ(call("set_settings", {{"settings", record_of(s)}})->json(), json::array());
  const auto id = (*editor)->x11_id();
  // The window's state on the X server changes some time after the command has answered, so it is
  // polled for up to five seconds and not read once.
  auto above = [&] {
    auto state = plavo_test::net_wm_state(id);
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
  };
  EXPECT_TRUE(plavo_test::pump_until(above, std::chrono::seconds(5)));
}

TEST_F(SettingsCommands, AFailedAutostartSwitchRejectsBeforeAnythingIsSaved) {
  // Saving first makes sure a settings file exists whose text can be compared afterwards.
  ASSERT_TRUE(store->save(settings));
  // A plain file takes the name of the autostart folder, so no entry can be created below it.
  std::ofstream(entry()) << "a file where the folder belongs";
  const std::string before = file_text();
  auto s = store->get();
  s.launch_at_login = true;
  s.save_folder = home / "anders";
  auto sent = call("set_settings", {{"settings", record_of(s)}});
  ASSERT_TRUE(sent->error());
  EXPECT_TRUE(sent->error()->starts_with("Autostart-Eintrag nicht geschrieben: ")) << *sent->error();
  // The folder change came in the same request as the failing switch, so it must not be kept, in
  // memory or in the file.
  EXPECT_EQ(store->get().save_folder, settings.save_folder);
  EXPECT_EQ(file_text(), before);
}

TEST_F(SettingsCommands, AnUnwritableSettingsFileRejectsWithTheSystemsMessage) {
  fs::remove(store->path());
  // A folder with that name cannot be opened as a file even by root, which makes the failure
  // independent of the user running the test.
  fs::create_directories(store->path().string() + ".tmp");  // the replacement cannot be written
  auto s = store->get();
  s.esc_saves = true;
  auto sent = call("set_settings", {{"settings", record_of(s)}});
  EXPECT_TRUE(sent->error()) << "rejected";
  // The record in memory must not run ahead of the file when writing fails.
  EXPECT_FALSE(store->get().esc_saves);
}

}  // namespace
