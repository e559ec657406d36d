/*
 * Runs the settings store against real files, with a fresh config folder for each test. Loading
 * has to give a record whatever the file holds, falling back to the defaults. Saving goes through
 * a temporary file beside the target, and the record in memory changes only once that has
 * succeeded, so a failed save leaves the old record in place. Tests therefore compare the bytes on
 * disk and store.get() after a step. The fixture also catches log lines, since a rejected file is
 * reported there, and memory use is measured in a process of its own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <thread>

#include "base/log.h"
#include "base/app_paths.h"
#include "settings/settings_json.h"
#include "settings/store.h"
#include "temp_config.h"

namespace {

namespace s = plavo_lib::settings;
using s::Settings;
using s::Store;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Logger name, level and text without a time, so a whole line can be compared; spdlog ends
    // each with a newline, hence the one in the expected strings.
    sink_->set_pattern("%n|%l|%v");
    plavo_lib::log::add_sink(sink_);
  }
  void TearDown() override { plavo_lib::log::remove_sink(sink_); }

  std::vector<std::string> logged() const { return sink_->last_formatted(); }
  std::filesystem::path file() const { return s::settings_path(); }

  TempConfig config_;
  // Holds the last eight lines. A test that compares counts before and after must log no more than
  // that in total, because a full buffer no longer grows.
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
};

Settings png_only() {
  Settings x;
  x.save_format = s::SaveFormat::Png;
  return x;
}

TEST_F(StoreTest, PathsFollowTheXdgVariables) {
  EXPECT_EQ(file(), config_.root() / "de.plavo.Plavo" / "settings.json");
  // The XDG rules take only absolute paths, so a relative value counts as unset and the folder
  // under HOME is used.
  setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(plavo_lib::config_dir(), std::filesystem::path(home) / ".config" / "de.plavo.Plavo");
  setenv("XDG_STATE_HOME", "/var/tmp/state", 1);
  EXPECT_EQ(plavo_lib::state_dir(), std::filesystem::path("/var/tmp/state/de.plavo.Plavo"));
  // Cleared here because the fixture clears only XDG_CONFIG_HOME.
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(plavo_lib::state_dir(), std::filesystem::path(home) / ".local/state/de.plavo.Plavo");
}

TEST_F(StoreTest, LoadNeverFailsAndLogsOnlyFilesThatAreNoRecord) {
  const std::string warn = "plavo_lib::settings|warning|Einstellungen unlesbar, nutze Vorgaben: ";
  // A file that is not UTF-8 gives the defaults without a log line, whereas UTF-8 text that is no
  // valid record gives them with a warning that holds the reader's message.
  const struct {
    std::optional<std::string> content;  // nullopt: no file
    Settings expected;
    std::string log;  // empty: nothing logged
  } cases[] = {
      {std::nullopt, {}, ""},
      {R"({"saveFormat":"png"})", png_only(), ""},
      {"\n{\"saveFolder\":\"C:\\\\B\xe4" "der\"}", {}, ""},  // Windows-1252, not UTF-8
      {"", {}, warn + "unexpected end of input at line 1 column 1\n"},
      {"{", {}, warn + "unexpected end of input at line 1 column 2\n"},
      {"\xEF\xBB\xBF{}", {}, warn + "expected value at line 1 column 1\n"},
      {"{\"escCopies\":true,\n\"escCopies\":true}", {}, warn + "duplicate field `escCopies` at line 2 column 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content.value_or("(no file)"));
    std::filesystem::remove(file());
    if (c.content) write_bytes(file(), *c.content);
    // The sink collects over all rows, so a row is judged by how many lines it adds.
    const auto before = logged().size();
    const Store store = Store::load(file());
    EXPECT_EQ(store.get(), c.expected);
    const auto records = logged();
    if (c.log.empty()) {
      EXPECT_EQ(records.size(), before);
    } else {
      ASSERT_EQ(records.size(), before + 1);
      EXPECT_EQ(records.back(), c.log);
    }
    if (c.content) {
      EXPECT_EQ(read_bytes(file()), *c.content);  // neither repaired nor rewritten
    }
  }
}

// What a hand edit can leave: each gives the default record, and the save that replaces the
// file keeps it beside first.
const struct {
  // Names the row in a failure. The texts also carry a valid save format of png, so a record taken
  // over in part would differ from the default.
  const char* what;
  std::string content;
} kUnreadable[] = {
    {"NUL in saveFolder", R"({"saveFormat":"png","saveFolder":"/home/u/Bil\u0000der"})"},
    {"wrong type", R"({"saveFormat":"png","escCopies":"ja"})"},
    {"typo", "{\"saveFormat\":\"png\",\n\"hotkeys\":{\"area\":\"Ctrl+Shift+2\"}"},
    {"Windows-1252", "{\"saveFormat\":\"png\",\"saveFolder\":\"C:\\\\B\xe4" "der\"}"},
};

TEST_F(StoreTest, SaveOverAFileThatGaveNoRecordKeepsItBesideFirst) {
  const std::filesystem::path copy = file().string() + ".unreadable";
  Settings next;
  next.welcome_shown = true;
  for (const auto& c : kUnreadable) {
    SCOPED_TRACE(c.what);
    // An older copy shows two things: loading must leave it alone, and the save must replace it
    // with the present file.
    write_bytes(copy, "ältere Kopie");
    write_bytes(file(), c.content);
    Store store = Store::load(file());
    EXPECT_EQ(store.get(), Settings{});
    EXPECT_EQ(read_bytes(copy), "ältere Kopie") << "loading writes nothing";
    EXPECT_EQ(store.unreadable_copy_path(), copy);

    ASSERT_TRUE(store.save(next).has_value());
    EXPECT_EQ(read_bytes(copy), c.content);
    EXPECT_EQ(read_bytes(file()), *s::write_settings_pretty(next));
    EXPECT_EQ(logged().back(), "plavo_lib::settings|warning|Unlesbare Einstellungen aufbewahrt als " + copy.string() + "\n");

    // The copy is the file as it was, not an earlier save of this store.
    Settings later = next;
    later.save_format = s::SaveFormat::Png;
    ASSERT_TRUE(store.save(later).has_value());
    EXPECT_EQ(read_bytes(copy), c.content);
  }
  // A file that gave its record, or none at all, leaves no copy.
  std::filesystem::remove(copy);
  write_bytes(file(), R"({"saveFormat":"png"})");
  ASSERT_TRUE(Store::load(file()).save(next).has_value());
  std::filesystem::remove(file());
  ASSERT_TRUE(Store::load(file()).save(next).has_value());
  EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(StoreTest, AFileThatCannotBeKeptIsNotReplaced) {
  const std::string content = kUnreadable[1].content;
  write_bytes(file(), content);
  // A folder at the copy's path makes the copy fail. The save has to stop there, since replacing
  // the file would destroy the only text of what the user had.
  std::filesystem::create_directories(file().string() + ".unreadable");  // a folder where the copy goes
  Store store = Store::load(file());
  Settings next;
  next.welcome_shown = true;
  const auto saved = store.save(next);
  ASSERT_FALSE(saved.has_value());
  EXPECT_TRUE(saved.error().starts_with("Unlesbare Einstellungen nicht aufbewahrt: " + file().string() + ".unreadable: "))
      << saved.error();
  EXPECT_EQ(read_bytes(file()), content);
  EXPECT_EQ(store.get(), Settings{});
}

TEST_F(StoreTest, LoadIgnoresLeftoverTemporaryAndUnreadableFiles) {
  // A temporary file left by an interrupted save is not read, even though its content is a valid
  // record.
  write_bytes(file().string() + ".tmp", R"({"saveFormat":"png"})");
  EXPECT_EQ(Store::load(file()).get(), Settings{});
  std::filesystem::create_directories(file());  // a folder where the file should be
  EXPECT_EQ(Store::load(file()).get(), Settings{});
  EXPECT_TRUE(logged().empty());
}

TEST_F(StoreTest, SaveCreatesFoldersWritesThePrettyFormThenTakesTheRecord) {
  const auto deep = config_.root() / "a" / "b" / "settings.json";
  Store store = Store::load(deep);
  write_bytes(deep.string() + ".tmp", "left over");
  Settings next = png_only();
  next.save_folder = std::filesystem::path("/home/jö");
  ASSERT_TRUE(store.save(next).has_value());
  EXPECT_EQ(read_bytes(deep), *s::write_settings_pretty(next));
  EXPECT_FALSE(std::filesystem::exists(deep.string() + ".tmp"));
  EXPECT_EQ(store.get(), next);
  EXPECT_EQ(Store::load(deep).get(), next);
}

TEST_F(StoreTest, FailedSaveKeepsTheRecordInMemory) {
  Store store(file(), png_only());
  Settings next;
  next.welcome_shown = true;

  // The rename cannot replace a folder that holds something.
  std::filesystem::create_directories(file() / "inside");
  const auto renamed = store.save(next);
  ASSERT_FALSE(renamed.has_value());
  EXPECT_NE(renamed.error().find(file().string()), std::string::npos) << renamed.error();
  EXPECT_EQ(store.get(), png_only());
  // The temporary file had been written in full before the rename failed, and it stays behind.
  EXPECT_EQ(read_bytes(file().string() + ".tmp"), *s::write_settings_pretty(next));

  // The folder cannot be made where a file stands.
  write_bytes(config_.root() / "blocked", "");
  Store blocked(config_.root() / "blocked" / "settings.json", png_only());
  const auto created = blocked.save(next);
  ASSERT_FALSE(created.has_value());
  EXPECT_FALSE(created.error().empty());
  EXPECT_EQ(blocked.get(), png_only());

  // A record the writer refuses leaves the file alone.
  std::filesystem::remove_all(file());
  ASSERT_TRUE(store.save(next).has_value());
  Settings bad;
  bad.save_folder = std::filesystem::path("\xff");
  const auto refused = store.save(bad);
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().find("UTF-8"), std::string::npos) << refused.error();
  EXPECT_EQ(store.get(), next);
  EXPECT_EQ(read_bytes(file()), *s::write_settings_pretty(next));
}

// Permission bits with setuid, setgid and sticky, without the file type. A failed stat also gives
// 0, the same as a file with no bits set.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Root passes every access check, so this holds for CI's root as for a user.
TEST_F(StoreTest, SaveRefusesASettingsFileWithoutWriteBits) {
  Settings next;
  next.welcome_shown = true;
  // A rename needs rights on the folder only and would replace a read-only file, so the save has
  // to look at the file's own bits and refuse.
  for (const mode_t mode : {0444, 0400, 0000}) {
    SCOPED_TRACE(mode);
    Store store(file(), png_only());
    ASSERT_TRUE(store.save(png_only()).has_value());
    const std::string before = read_bytes(file());
    ASSERT_EQ(::chmod(file().c_str(), mode), 0);

    const auto saved = store.save(next);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), file().string() + ": Permission denied");
    EXPECT_EQ(read_bytes(file()), before);
    EXPECT_EQ(mode_of(file()), mode);
    EXPECT_EQ(store.get(), png_only());
    // The next round saves to this file first, which takes a write bit.
    ASSERT_EQ(::chmod(file().c_str(), 0644), 0);
  }
  // One write bit, anyone's, is enough.
  Store store(file(), png_only());
  ASSERT_EQ(::chmod(file().c_str(), 0244), 0);
  EXPECT_TRUE(store.save(next).has_value());
  EXPECT_EQ(store.get(), next);
}

TEST_F(StoreTest, SaveRefusesASaveFolderHoldingNul) {
  Store store(file(), png_only());
  Settings cut;
  // The length is given because the text would otherwise end at the NUL: twelve characters of
  // path, the NUL and one x make 14.
  cut.save_folder = std::filesystem::path(std::string("/tmp/x/shots\0x", 14));
  const auto saved = store.save(cut);
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), "Pfad enthält ein Nullzeichen");
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(store.get(), png_only());
}

// A file this large, every number under a key no reader knows, must not cost a node per number.
TEST(StoreMemory, LoadingKeepsNoValueOfAnUnknownKey) {
  TempConfig config;
  const auto path = config.root() / "settings.json";
  {
    // The text comes to 10,000,039 bytes: 5,000,000 digits, 4,999,999 commas and 40 bytes around
    // them. At even 16 bytes a number, keeping them would take 80,000,000 bytes, well over the
    // limit of three times the file.
    std::string text = R"({"unknownNumbers":[)";
    for (int k = 0; k < 5'000'000; ++k) text += k ? ",7" : "7";
    text += R"(],"saveFormat":"png"})";
    write_bytes(path, text);
  }
  const auto size = static_cast<long>(std::filesystem::file_size(path));
  ASSERT_GT(size, 10'000'000);

  // The load runs in another process, so memory this test used to build the text does not count.
  const std::string command = std::string(PLAVO_LOAD_PROBE) + " '" + path.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> probe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(probe);
  long growth = -1;
  char format[8] = {};
  ASSERT_EQ(std::fscanf(probe.get(), "%ld %7s", &growth, format), 2);
  EXPECT_STREQ(format, "png");
  EXPECT_LE(growth, 3 * size) << "peak memory rose by " << growth << " bytes for a file of " << size;
}

TEST_F(StoreTest, ReadersSeeTheOldOrTheNewRecordWhole) {
  Settings a;
  Settings b;
  // Several fields of b differ from those of a, and the folder name is too long for a string's
  // inner buffer, so a copy taken halfway through a change would equal neither record.
  b.hotkeys = {"A", "B", "C", "D", "E", "F", "G"};
  b.save_folder = std::filesystem::path(std::string(200, 'x'));
  b.color_format = s::ColorFormat::Oklch;
  Store store(file(), a);
  std::atomic<bool> done = false;
  std::atomic<int> mixed = 0;
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t)
    readers.emplace_back([&] {
      while (!done) {
        const Settings copy = store.get();
        if (copy != a && copy != b) ++mixed;
      }
    });
  // The store starts with a, so saving b at even k and a at odd k changes the record each time.
  for (int k = 0; k < 50; ++k) ASSERT_TRUE(store.save(k % 2 ? a : b).has_value());
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(mixed, 0);
}

}  // namespace
