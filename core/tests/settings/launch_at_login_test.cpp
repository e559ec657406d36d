/*
 * Checks that the autostart entry can be switched on and off, and that it counts as active only
 * when it would start this very program. The tests change the desktop file directly between calls,
 * so the answer has to come from the file and not from remembered state. Each test keeps its files
 * under a temporary configuration root. The last one starts a separate probe process, because a
 * running program's file has to be replaced for it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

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
  // The line breaks on both sides make this match a whole line, so a longer key or value does not
  // pass.
  EXPECT_NE(text.find("\nName=Plavo\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nExec=" + std::filesystem::read_symlink("/proc/self/exe").string() + "\n"), std::string::npos)
      << text;

  // Switched off, pointed elsewhere or removed outside the program.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string exec = "[Desktop Entry]\nExec=" + self + "\n";
  // Hidden counts only inside the [Desktop Entry] group, and Exec only there too. Spaces around
  // the equals sign, quotes and further arguments do not matter, but the path has to lead to this
  // program.
  const struct {
    std::string content;
    bool active;
  } edits[] = {
      {exec + "Hidden=true\n", false},
      {exec + "X-GNOME-Autostart-enabled = false\n", false},
      {exec + "[Other]\nHidden=true\n", true},
      {"[Desktop Entry]\nExec = \"" + self + "\" --\n", true},
      {"[Desktop Entry]\nExec=/usr/bin/true\n", false},
      {"[Desktop Entry]\nExec=\"" + self + " (deleted)\"\n", false},  // a program replaced since
      {"[Desktop Entry]\nExec=" + self + "/..\n", false},
      {"[Desktop Entry]\nExec=\n", false},
      {"[Other]\nExec=" + self + "\n", false},
      {"", false},
  };
  for (const auto& e : edits) {
    write_bytes(entry.entry_file(), e.content);
    EXPECT_EQ(s::autostart_enabled(entry), e.active) << e.content;
  }
  // The same program under another name.
  std::filesystem::create_symlink(self, config.root() / "link");
  // The link's text differs from the program's path, so comparing the strings alone would not find
  // them equal.
  write_bytes(entry.entry_file(), "[Desktop Entry]\nExec=" + (config.root() / "link").string() + "\n");
  EXPECT_TRUE(s::autostart_enabled(entry));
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
  // The inner folder keeps the outer one from being empty, since a plain remove would succeed on
  // an empty folder.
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
  // Two escapings apply in turn: a quote in the path becomes \" for Exec, then \\" as a desktop
  // file string, so one backslash ends up as four. A percent sign is doubled because a single one
  // begins a field code.
  const struct {
    std::string_view path;
    std::string_view exec;
  } cases[] = {
      {"/usr/bin/plavo", "Exec=/usr/bin/plavo\n"},
      {"/opt/mein Plavo/plavo", "Exec=\"/opt/mein Plavo/plavo\"\n"},
      {"/opt/a\"b$c`d\\e/plavo", "Exec=\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e/plavo\"\n"},
      {"/opt/100%/plavo", "Exec=/opt/100%%/plavo\n"},
  };
  TempConfig config;
  for (const auto& c : cases) {
    XdgAutostart entry(config.root() / "x.desktop", std::string(c.path), "Plavo");
    EXPECT_NE(entry.desktop_entry().find(c.exec), std::string::npos) << entry.desktop_entry();
    // Read back, the entry starts that very program.
    ASSERT_TRUE(entry.enable());
    EXPECT_TRUE(s::autostart_enabled(entry)) << c.path;
    // The same file read on behalf of another program is not active.
    EXPECT_FALSE(s::autostart_enabled(XdgAutostart(entry.entry_file(), "/usr/bin/other", "Plavo"))) << c.path;
  }
}

// The program's file replaced while it runs, as an update does: the entry starts the new file,
// and one written before, naming the replaced file, is repaired.
TEST(LaunchAtLogin, AProgramReplacedWhileItRunsWritesItsRealPath) {
  TempConfig config;
  const auto folder = config.root() / "bin";
  const auto program = folder / "plavo";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(PLAVO_AUTOSTART_PROBE, program);
  write_bytes(config.root() / "autostart" / "de.plavo.Plavo.desktop",
              "[Desktop Entry]\nExec=\"" + program.string() + " (deleted)\"\n");

  const auto output = config.root() / "out.txt";
  // The pipe is the probe's stdin, which holds it until a line arrives; its output goes to a file
  // that can be read meanwhile.
  FILE* probe = popen((program.string() + " >" + output.string() + " 2>&1").c_str(), "w");
  ASSERT_NE(probe, nullptr);
  // Waits at most 200 × 50 ms, or 10 s. The probe must already be running when its file is
  // replaced, or the new file might be the one started.
  for (int i = 0; i < 200 && read_bytes(output).find("ready") == std::string::npos; ++i) usleep(50'000);
  ASSERT_NE(read_bytes(output).find("ready"), std::string::npos) << read_bytes(output);
  std::filesystem::copy_file(PLAVO_AUTOSTART_PROBE, folder / "plavo.new");
  // Renaming puts a new file under the name while the process keeps the old one, whose
  // /proc/self/exe then reads with " (deleted)" at its end. Writing into the running file would be
  // refused.
  std::filesystem::rename(folder / "plavo.new", program);
  std::fputs("go\n", probe);
  // pclose flushes the buffered line to the probe and waits for it to end, so the output read next
  // is complete.
  EXPECT_EQ(pclose(probe), 0) << read_bytes(output);

  const std::string out = read_bytes(output);
  EXPECT_NE(out.find("active before: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("active after: 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nExec=" + program.string() + "\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("deleted"), std::string::npos) << out;
}

}  // namespace
