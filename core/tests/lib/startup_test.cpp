// The program itself, started in the virtual session with folders of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "plavo_process.h"
#include "support/test_app.h"
#include "support/x11_props.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using plavo_test::Plavo;
using plavo_test::slurp;
using plavo_test::wait_for;

// Each test gets its own config, state and output paths from the base class, so what one start
// saves is seen only by later starts in the same test.
class Startup : public plavo_test::ProgramFolders {
 protected:
  // Gives 0 while no window has that title. Asked anew on each call, so the same function serves
  // to wait for the window to open and to close.
  std::uint64_t welcome() { return plavo_test::find_window("Willkommen bei Plavo"); }
};

TEST_F(Startup, FirstStartSavesGreetsAndOutlivesItsLastWindow) {
  {
    // The inner scope destroys this Plavo before the second one is made, so the two starts follow
    // each other on the same folders.
    Plavo plavo(config, state, output);
    ASSERT_TRUE(wait_for([&] { return slurp(settings_file).find("\"welcomeShown\": true") != std::string::npos; }, 20s))
        << slurp(output);
    std::uint64_t id = 0;
    ASSERT_TRUE(wait_for([&] { return (id = welcome()) != 0; }, 20s)) << slurp(output);
    // A window can have an id before it is mapped, so the close request waits until it is
    // viewable.
    ASSERT_TRUE(wait_for([&] { return plavo_test::x_geometry(id) && plavo_test::x_geometry(id)->viewable; }, 10s));
    EXPECT_TRUE(fs::exists(state / "de.plavo.Plavo" / "logs" / "plavo.log"));

    ASSERT_TRUE(plavo_test::request_close(id));
    ASSERT_TRUE(wait_for([&] { return welcome() == 0; }, 10s));
    // Without the pause, alive() would also hold for a program that is just about to end because
    // its last window went.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(plavo.alive()) << "the exit request of the last window is refused\n" << slurp(output);
  }
  // The second start greets no more: the text engine is ready once the start has run its course.
  Plavo again(config, state, output);
  const auto started = [&] { return slurp(output).find("[info] Texterkennung bereit für ") != std::string::npos; };
  EXPECT_TRUE(wait_for(started, 30s)) << slurp(output);
  EXPECT_TRUE(again.alive());
  // Counts only after the wait above: earlier, 0 could just mean that the window had not opened
  // yet.
  EXPECT_EQ(welcome(), 0u);
}

TEST_F(Startup, UnwritableSettingsFolderIsLoggedAndTheWelcomeStillOpens) {
  // A regular file stands where the settings folder should be, so nothing can be created below it,
  // whatever rights the user running the test has.
  std::ofstream(root / "not-a-folder") << "x";
  Plavo plavo(root / "not-a-folder", state, output);
  ASSERT_TRUE(wait_for([&] { return welcome() != 0; }, 20s)) << slurp(output);
  // Read without waiting: the warning must already be in the output when the welcome window is
  // found.
  EXPECT_NE(slurp(output).find("[warning] Einstellungen nicht gespeichert: "), std::string::npos) << slurp(output);
  EXPECT_TRUE(plavo.alive());
}

// The log file holds what was logged a second ago, also when the program ends without cleaning up.
TEST_F(Startup, InfoRecordsReachTheLogFileSoonAndOutliveAKill) {
  const std::string record = "[info] Texterkennung bereit für ";
  const fs::path log_file = state / "de.plavo.Plavo" / "logs" / "plavo.log";
  Plavo plavo(config, state, output);
  ASSERT_TRUE(wait_for([&] { return slurp(output).find(record) != std::string::npos; }, 30s)) << slurp(output);
  EXPECT_TRUE(wait_for([&] { return slurp(log_file).find(record) != std::string::npos; }, 3s)) << slurp(log_file);
  // SIGKILL cannot be caught, so no handler or destructor of the program gets to flush. What the
  // file holds afterwards was written before.
  plavo.send(SIGKILL);
  ASSERT_TRUE(plavo.wait_end(5s));
  EXPECT_NE(slurp(log_file).find(record), std::string::npos) << slurp(log_file);
}

// A settings file with one fault counts as a first start, and what it held stays beside it.
TEST_F(Startup, ASettingsFileThatGivesNoRecordIsKeptBesideBeforeTheDefaultsReplaceIt) {
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"NUL in saveFolder", R"({"saveFolder":"/home/u/Bil\u0000der","hotkeys":{"area":"Alt+KeyA"}})"},
      {"wrong type", R"({"hotkeys":{"area":"Alt+KeyA"},"escCopies":1})"},
      {"typo", "{\"hotkeys\":{\"area\":\"Alt+KeyA\"},\n\"saveFormat\":png}"},
      {"Windows-1252", "{\"saveFolder\":\"/home/u/B\xe4" "der\",\"hotkeys\":{\"area\":\"Alt+KeyA\"}}"},
  };
  const fs::path copy = settings_file.string() + ".unreadable";
  fs::create_directories(settings_file.parent_path());
  // An older copy is already there, so the first case also shows that it is replaced; each later
  // case replaces the copy of the one before.
  std::ofstream(copy) << "von einem früheren Start";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Overwrites the settings that the previous start saved, so that each start meets the faulty
    // content.
    std::ofstream(settings_file, std::ios::binary) << c.content;
    Plavo plavo(config, state, output);
    ASSERT_TRUE(wait_for([&] { return welcome() != 0; }, 20s)) << slurp(output);
    EXPECT_EQ(slurp(copy), c.content);
    EXPECT_NE(slurp(settings_file).find("\"welcomeShown\": true"), std::string::npos);
    EXPECT_NE(slurp(output).find("[warning] Unlesbare Einstellungen aufbewahrt als " + copy.string()),
              std::string::npos)
        << slurp(output);
    plavo.stop();
    // The next case looks for the same title; a window left over from this one would end its wait
    // before its own program had done anything.
    ASSERT_TRUE(wait_for([&] { return welcome() == 0; }, 10s));
  }
}

}  // namespace
