/*
 * Exports images over existing targets and checks the state of the folder afterwards, for failures
 * as well as successes. Each test puts known old content in place, calls export_to_path and then
 * compares contents, file names and mode with what was there before. Comparing the whole list of
 * names is what reveals a forgotten temporary file. The full-disk case needs a mount of its own
 * and is skipped where that is not permitted.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "capture/image_ops.h"
#include "output/save.h"
#include "support/temp_folder.h"

// "Save as" over an existing file must never leave it half written or lost.
namespace {

using plavo_lib::capture::Image;
using plavo_lib::output::export_to_path;
using plavo_lib::output::save_error_to_string;
using plavo_lib::settings::Settings;

// The fixed seed gives the same image in every run. Random bytes hardly compress, so the size of
// the PNG stays close to width * height * 4, which the full-disk test relies on.
Image noise(std::uint32_t width, std::uint32_t height) {
  std::mt19937 random(11);
  plavo_lib::capture::Pixels pixels(std::size_t{width} * height * 4, 0);
  for (auto& b : pixels) b = static_cast<std::uint8_t>(random());
  return plavo_lib::capture::make_image(width, height, std::move(pixels));
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Directory iteration has no defined order, so the names are sorted to make lists comparable.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The width of the image in the file, 0 when it does not decode.
std::uint32_t width_in(const std::filesystem::path& path) {
  const std::string bytes = contents(path);
  auto image = plavo_lib::capture::decode_image(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  return image ? (*image)->width : 0;
}

// The mask drops the file type bits and keeps the permissions; 0 stands for a path that cannot be
// examined.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

const std::string kOld = "das alte Bild, das nicht verloren gehen darf";

TEST(ExportToPath, FailuresLeaveTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* name;
    std::string target;  // inside the folder; "alt.png" holds kOld, "ordner" is a folder
    std::string text;
  };
  // The explicit lengths keep the NUL in the string: 7 + 1 + 4 = 12 for the first. A C call given
  // that path would stop at the NUL and hit the existing alt.png. The empty folder is a case of
  // its own because a plain remove would delete it, but not one with content.
  const Case cases[] = {
      {"a NUL after the name of an existing file", std::string("alt.png\0.png", 12),
       "Speichern fehlgeschlagen: Pfad enthält ein Nullzeichen"},
      {"a NUL inside the folder's name", std::string("ordner\0/x.png", 13),
       "Speichern fehlgeschlagen: Pfad enthält ein Nullzeichen"},
      {"a folder at the target", "ordner", "Speichern fehlgeschlagen: Is a directory"},
      {"an empty folder at the target", "leer", "Speichern fehlgeschlagen: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    std::ofstream(temp.path() / "alt.png") << kOld;
    std::filesystem::create_directories(temp.path() / "ordner" / "inhalt");
    std::filesystem::create_directories(temp.path() / "leer");
    // Taken after the setup and before the export, so any difference comes from the export.
    const auto before = names_in(temp.path());

    auto written = export_to_path(noise(8, 8), 1.0, Settings{}, temp.path() / c.target);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(save_error_to_string(written.error()), c.text);
    EXPECT_EQ(contents(temp.path() / "alt.png"), kOld);
    EXPECT_EQ(names_in(temp.path()), before);
    EXPECT_EQ(names_in(temp.path() / "ordner"), std::vector<std::string>{"inhalt"});
  }
}

TEST(ExportToPath, ReplacingKeepsTheModeAndFollowsLinks) {
  TempFolder temp;
  const auto target = temp.path() / "alt.png";
  std::ofstream(target) << kOld;
  // chmod is not subject to the umask, so the mode is exactly 0640 before the file is replaced.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // The relative link target is resolved from the link's own folder.
  std::filesystem::create_symlink("alt.png", temp.path() / "verweis.png");

  ASSERT_TRUE(export_to_path(noise(8, 8), 1.0, Settings{}, target).has_value());
  EXPECT_EQ(mode_of(target), 0640u);
  EXPECT_EQ(width_in(target), 8u);

  // The size changes from 8 to 4 so that the width shows the second export reached the file behind
  // the link.
  ASSERT_TRUE(export_to_path(noise(4, 4), 1.0, Settings{}, temp.path() / "verweis.png").has_value());
  EXPECT_TRUE(std::filesystem::is_symlink(temp.path() / "verweis.png"));
  EXPECT_EQ(width_in(target), 4u);
  EXPECT_EQ(mode_of(target), 0640u);
  EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"alt.png", "verweis.png"}));
}

// A small file system of its own that the new image does not fit on.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    mount_point_ = temp_.path() / "klein";
    std::filesystem::create_directory(mount_point_);
    // Skipping here leaves out the test body, but TearDown still runs, hence the mounted_ flag.
    if (::mount("tmpfs", mount_point_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
      GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(errno)
                   << "); this needs root with the right to mount";
    mounted_ = true;
  }
  void TearDown() override {
    // Detaching works even while the mount is in use. It has to happen before temp_ is destroyed,
    // which follows TearDown.
    if (mounted_) ::umount2(mount_point_.c_str(), MNT_DETACH);
  }

  TempFolder temp_;
  std::filesystem::path mount_point_;
  bool mounted_ = false;
};

TEST_F(FullDisk, SaveAsOverAnExistingFileKeepsItWhole) {
  const auto target = mount_point_ / "alt.png";
  // The old file takes 40044 of the 65536 bytes, so it fits, while less than 26 KB remain for a
  // new file beside it.
  const std::string old = kOld + std::string(40000, 'x');
  std::ofstream(target) << old;
  ASSERT_TRUE(contents(target) == old);

  // About 100 KB of PNG: more than the whole file system holds.
  auto written = export_to_path(noise(160, 160), 1.0, Settings{}, target);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(save_error_to_string(written.error()), "Speichern fehlgeschlagen: No space left on device");
  // Compared inside EXPECT_TRUE so that a failure does not print 40 KB of text.
  EXPECT_TRUE(contents(target) == old) << "the old file was changed";
  EXPECT_EQ(names_in(mount_point_), std::vector<std::string>{"alt.png"});
}

}  // namespace
