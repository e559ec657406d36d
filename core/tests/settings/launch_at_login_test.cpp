#include <gtest/gtest.h>

#include "platform/xdg_autostart.h"
#include "settings/launch_at_login.h"
#include "temp_config.h"

namespace {

namespace s = plavo_lib::settings;
using plavo_lib::platform::XdgAutostart;

TEST(LaunchAtLogin, SwitchesTheXdgEntryAndReadsItLive) {
  TempConfig config;
  XdgAutostart entry = XdgAutostart::for_this_program();
  EXPECT_EQ(entry.entry_file(), config.root() / "autostart" / "de.plavo.Plavo.desktop");
  EXPECT_FALSE(s::autostart_enabled(entry));

  ASSERT_TRUE(s::set_autostart(entry, true).has_value());
  EXPECT_TRUE(s::autostart_enabled(entry));
  const std::string text = read_bytes(entry.entry_file());
  EXPECT_NE(text.find("\nName=Plavo\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nExec=" + std::filesystem::read_symlink("/proc/self/exe").string() + "\n"), std::string::npos)
      << text;

  // Switched off or removed outside the program.
  const struct {
    std::string_view content;
    bool active;
  } edits[] = {
      {"[Desktop Entry]\nExec=plavo\nHidden=true\n", false},
      {"[Desktop Entry]\nExec=plavo\nX-GNOME-Autostart-enabled = false\n", false},
      {"[Desktop Entry]\nExec=plavo\n[Other]\nHidden=true\n", true},
      {"", true},
  };
  for (const auto& e : edits) {
    write_bytes(entry.entry_file(), e.content);
    EXPECT_EQ(s::autostart_enabled(entry), e.active) << e.content;
  }
  std::filesystem::remove(entry.entry_file());
  EXPECT_FALSE(s::autostart_enabled(entry));

  ASSERT_TRUE(s::set_autostart(entry, true).has_value());
  ASSERT_TRUE(s::set_autostart(entry, false).has_value());
  EXPECT_FALSE(std::filesystem::exists(entry.entry_file()));
  EXPECT_TRUE(s::set_autostart(entry, false).has_value());  // nothing to remove
}

TEST(LaunchAtLogin, FailuresCarryTheSystemMessage) {
  TempConfig config;
  XdgAutostart entry = XdgAutostart::for_this_program();
  std::filesystem::create_directories(entry.entry_file() / "inside");  // a folder in the entry's place
  EXPECT_FALSE(s::autostart_enabled(entry));  // unreadable counts as absent
  const auto removed = s::set_autostart(entry, false);
  ASSERT_FALSE(removed.has_value());
  EXPECT_TRUE(removed.error().starts_with("Autostart-Eintrag nicht entfernt: ")) << removed.error();
  const auto written = s::set_autostart(entry, true);
  ASSERT_FALSE(written.has_value());
  EXPECT_TRUE(written.error().starts_with("Autostart-Eintrag nicht geschrieben: ")) << written.error();
}

TEST(LaunchAtLogin, ExecQuotesAndEscapesThePath) {
  const struct {
    std::string_view path;
    std::string_view exec;
  } cases[] = {
      {"/usr/bin/plavo", "Exec=/usr/bin/plavo\n"},
      {"/opt/mein Plavo/plavo", "Exec=\"/opt/mein Plavo/plavo\"\n"},
      {"/opt/a\"b$c`d\\e/plavo", "Exec=\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e/plavo\"\n"},
      {"/opt/100%/plavo", "Exec=/opt/100%%/plavo\n"},
  };
  for (const auto& c : cases) {
    const XdgAutostart entry("/x.desktop", std::string(c.path), "Plavo");
    EXPECT_NE(entry.desktop_entry().find(c.exec), std::string::npos) << entry.desktop_entry();
  }
}

}  // namespace
