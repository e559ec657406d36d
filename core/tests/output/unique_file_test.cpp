/*
 * Checks how a screenshot gets its name and how it is written to a folder without replacing a file
 * already there. A fixed local time makes the names predictable, so saves that share it have to
 * compete for one name and fall back to numbered ones. The write tests each work in a temporary
 * folder of their own and check the returned path or error, most of them also what then lies on
 * disk. The last one repeats the competition from many threads at once.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "output/unique_file.h"
#include "support/temp_folder.h"

namespace {

using plavo_lib::output::numbered_file_name;
using plavo_lib::output::shot_file_name;
using plavo_lib::output::write_unique_file;

// 3 May 2025, 14:07:09 local time.
std::chrono::system_clock::time_point may_third() {
  // tm counts years from 1900 and months from 0, so month 4 is May.
  std::tm local{};
  local.tm_year = 2025 - 1900;
  local.tm_mon = 4;
  local.tm_mday = 3;
  local.tm_hour = 14;
  local.tm_min = 7;
  local.tm_sec = 9;
  // A negative value lets mktime work out whether summer time applies, so the hour stays 14 in the
  // machine's own zone.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(FileNames, DateAndTimeInLocalTimeAndNumberedAlternatives) {
  EXPECT_EQ(shot_file_name(may_third(), "png"), "Plavo 2025-05-03 um 14.07.09.png");
  // 999 ms later is still second 09: the fraction is cut off, not rounded up.
  EXPECT_EQ(shot_file_name(may_third() + std::chrono::milliseconds(999), "jpg"), "Plavo 2025-05-03 um 14.07.09.jpg");
  EXPECT_EQ(numbered_file_name("Plavo 2025-05-03 um 14.07.09.png", 2), "Plavo 2025-05-03 um 14.07.09 2.png");
  EXPECT_EQ(numbered_file_name("Plavo 2025-05-03 um 14.07.09.png", 12), "Plavo 2025-05-03 um 14.07.09 12.png");
}

TEST(WriteUniqueFile, SavesInOneSecondGetNumberedNamesAndKeepTheirBytes) {
  TempFolder temp;
  std::vector<std::string> names;
  // All three saves pass the same time, so the second and third find the plain name taken.
  for (const char* text : {"eins", "zwei", "drei"}) {
    auto path = write_unique_file(temp.path(), bytes_of(text), "png", may_third());
    ASSERT_TRUE(path.has_value()) << path.error().message();
    EXPECT_EQ(path->parent_path(), temp.path());
    EXPECT_EQ(contents(*path), text);
    names.push_back(path->filename().string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Plavo 2025-05-03 um 14.07.09.png", "Plavo 2025-05-03 um 14.07.09 2.png",
                                             "Plavo 2025-05-03 um 14.07.09 3.png"}));
}

TEST(WriteUniqueFile, CreatesMissingFoldersAndReportsWhatStopsIt) {
  TempFolder temp;
  const auto nested = temp.path() / "a" / "b" / "c";
  // Without a time argument the name can't be known beforehand, so only its prefix and extension
  // are checked.
  auto path = write_unique_file(nested, bytes_of("x"), "jpg");
  ASSERT_TRUE(path.has_value()) << path.error().message();
  EXPECT_EQ(path->parent_path(), nested);
  EXPECT_TRUE(path->filename().string().starts_with("Plavo ")) << *path;
  EXPECT_EQ(path->extension(), ".jpg");

  // A file where a folder should be.
  std::ofstream(temp.path() / "datei") << "x";
  auto blocked = write_unique_file(temp.path() / "datei" / "unter", bytes_of("x"), "png");
  ASSERT_FALSE(blocked.has_value());
  EXPECT_EQ(blocked.error(), std::errc::not_a_directory);

  // Mode 0500 lets the owner list and enter the folder but create nothing in it.
  ASSERT_EQ(chmod(temp.path().c_str(), 0500), 0);
  if (geteuid() != 0) {  // root writes anywhere
    auto refused = write_unique_file(temp.path(), bytes_of("x"), "png");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), std::errc::permission_denied);
  }
  // TempFolder's destructor needs write permission again to remove what the folder holds.
  chmod(temp.path().c_str(), 0700);
}

TEST(WriteUniqueFile, RefusesWhatCanNeverGiveAFile) {
  // Every name in a folder cut at its NUL would be the same taken path.
  TempFolder temp;
  // The explicit length 7 keeps the NUL and the x after it; without it the string would end at
  // "shots".
  auto cut = write_unique_file(temp.path() / std::string("shots\0x", 7), bytes_of("x"), "png", may_third());
  ASSERT_FALSE(cut.has_value());
  EXPECT_EQ(cut.error().message(), "Pfad enthält ein Nullzeichen");
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "shots"));

  // When every numbered name is taken, the search ends with the system's answer.
  const std::string name = shot_file_name(may_third(), "png");
  std::ofstream(temp.path() / name) << "x";
  // The plain name and the numbers 2 to 1000 make 1000 files, the count that must be unchanged
  // after the refused save.
  for (unsigned n = 2; n <= 1000; ++n) std::ofstream(temp.path() / numbered_file_name(name, n)) << "x";
  auto taken = write_unique_file(temp.path(), bytes_of("neu"), "png", may_third());
  ASSERT_FALSE(taken.has_value());
  EXPECT_EQ(taken.error(), std::errc::file_exists);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1000);
}

TEST(WriteUniqueFile, ConcurrentSavesInOneSecondEachGetAFileOfTheirOwn) {
  TempFolder temp;
  constexpr int kThreads = 32;
  const auto when = may_third();
  std::vector<std::filesystem::path> paths(kThreads);
  std::vector<std::string> failures(kThreads);
  {
    // The jthreads join when this vector leaves the inner block, so both result vectors are
    // complete before they are read below.
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) {
      // i is copied because the loop goes on changing it; each thread writes only its own element,
      // so no lock is needed.
      threads.emplace_back([&, i] {
        // Large enough that writes overlap while other threads look for a name.
        const std::string body = "Aufnahme " + std::to_string(i) + std::string(200000, static_cast<char>('a' + i % 26));
        auto path = write_unique_file(temp.path(), bytes_of(body), "png", when);
        if (path)
          paths[i] = *path;
        else
          failures[i] = path.error().message();
      });
    }
  }
  std::set<std::filesystem::path> distinct;
  for (int i = 0; i < kThreads; ++i) {
    ASSERT_EQ(failures[i], "") << i;
    // The number keeps bodies apart where the letters repeat: threads 1 and 27 both fill with 'b'.
    EXPECT_EQ(contents(paths[i]), "Aufnahme " + std::to_string(i) + std::string(200000, static_cast<char>('a' + i % 26)));
    distinct.insert(paths[i]);
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads));
  EXPECT_TRUE(distinct.contains(temp.path() / "Plavo 2025-05-03 um 14.07.09.png"));
  // 32 saves use the plain name and 2 to 32, so a highest number of 32 means none was skipped.
  EXPECT_TRUE(distinct.contains(temp.path() / "Plavo 2025-05-03 um 14.07.09 32.png"));
  // The folder count would also reveal a leftover file that no thread reported.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), kThreads);
}

}  // namespace
