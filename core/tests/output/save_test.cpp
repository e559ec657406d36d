/*
 * Saves and exports small generated images into temporary folders and reads the files back to
 * check name, format, size and content. save_shot picks folder and file name itself and creates
 * missing folders, whereas export_to_path writes to the given path and leaves a missing folder
 * missing. The helpers build settings and images with known properties, and decoding the written
 * file confirms the result independently of the returned path. Failures are checked by their exact
 * texts, which include the system's own message.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "capture/image_ops.h"
#include "output/save.h"
#include "output/user_profile.h"
#include "support/temp_folder.h"

namespace {

using plavo_lib::capture::Image;
using plavo_lib::capture::make_image;
using plavo_lib::output::SaveError;
using plavo_lib::settings::SaveFormat;
using plavo_lib::output::save_error_to_string;

// An empty folder leaves the choice to the default save folder; exports pass it because they name
// their target themselves.
plavo_lib::settings::Settings saving(std::optional<std::filesystem::path> folder, SaveFormat format, bool downscale) {
  plavo_lib::settings::Settings settings;
  settings.save_folder = std::move(folder);
  settings.save_format = format;
  settings.downscale_on_save = downscale;
  return settings;
}

Image one_colour(std::uint32_t width, std::uint32_t height) {
  plavo_lib::capture::Pixels pixels(std::size_t{width} * height * 4, 0);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = 30;
    pixels[i + 1] = 120;
    pixels[i + 2] = 200;
    pixels[i + 3] = 255;
  }
  return make_image(width, height, std::move(pixels));
}

// Random colours make the image count as photographic under the automatic format. Alpha is set to
// 255 everywhere, so that transparency plays no part in the comparison or in the JPEG case.
Image noise(std::uint32_t width, std::uint32_t height) {
  std::mt19937 random(7);
  plavo_lib::capture::Pixels pixels(std::size_t{width} * height * 4, 0);
  for (auto& b : pixels) b = static_cast<std::uint8_t>(random());
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return make_image(width, height, std::move(pixels));
}

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The size is tested first, so an empty or missing file gives false instead of an access out of
// range.
bool is_png(const std::vector<std::uint8_t>& b) { return b.size() > 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N'; }
bool is_jpeg(const std::vector<std::uint8_t>& b) { return b.size() > 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed decode is
// recorded and gives a null image.
Image read_back(const std::filesystem::path& path) {
  auto image = plavo_lib::capture::decode_image(file_bytes(path));
  EXPECT_TRUE(image.has_value()) << path;
  return image ? *image : nullptr;
}

// Sets a variable, or unsets it for a null value, and puts the former state back at the end of the
// scope. Only the pointer to the name is kept, so the name must outlive the object; string
// literals do.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied because the pointer from getenv may become invalid once setenv
    // changes the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SaveShot, DefaultFolderIsDesktopInHomeElseInTheProfile) {
  TempFolder home;
  {
    // The inner block restores HOME before the second ScopedEnv below saves it, so the two do not
    // overlap.
    ScopedEnv env("HOME", home.path().c_str());
    EXPECT_EQ(plavo_lib::output::default_save_folder(), home.path() / "Desktop");
    auto path = plavo_lib::output::save_shot(one_colour(8, 8), 1.0, plavo_lib::settings::Settings{});
    ASSERT_TRUE(path.has_value()) << path.error().debug();
    EXPECT_EQ(path->parent_path(), home.path() / "Desktop");
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
    EXPECT_TRUE(path->filename().string().starts_with(std::string("Plavo ") + today + " um ")) << *path;
  }
  // With HOME unset, the default folder must come from the profile folder that user_profile_folder
  // finds.
  ScopedEnv env("HOME", nullptr);
  ASSERT_TRUE(plavo_lib::output::user_profile_folder().has_value());
  EXPECT_EQ(plavo_lib::output::default_save_folder(), *plavo_lib::output::user_profile_folder() / "Desktop");
}

TEST(SaveShot, FormatFollowsTheSettingAndTheImage) {
  struct Case {
    const char* what;
    Image image;
    SaveFormat format;
    const char* extension;
  };
  // One colour among 1200 pixels is far below a fifth and gives PNG. Two pixels of one colour have
  // a ratio of one half, so even this plain image counts as photographic and becomes a JPEG.
  const Case cases[] = {
      {"one colour, auto", one_colour(40, 30), SaveFormat::Auto, ".png"},
      {"photograph, auto", noise(40, 30), SaveFormat::Auto, ".jpg"},
      {"photograph, png", noise(40, 30), SaveFormat::Png, ".png"},
      {"two pixels, auto", one_colour(2, 1), SaveFormat::Auto, ".jpg"},
  };
  for (const auto& c : cases) {
    TempFolder temp;
    const auto folder = temp.path() / "neu" / "tiefer";  // created with its parents
    auto path = plavo_lib::output::save_shot(c.image, 1.0, saving(folder, c.format, false));
    ASSERT_TRUE(path.has_value()) << c.what << ": " << path.error().debug();
    EXPECT_EQ(path->parent_path(), folder) << c.what;
    EXPECT_EQ(path->extension(), c.extension) << c.what;
    const auto bytes = file_bytes(*path);
    EXPECT_TRUE(std::string(c.extension) == ".png" ? is_png(bytes) : is_jpeg(bytes)) << c.what;
    // PNG is lossless, so the pixels must come back identical. JPEG is not, so for it only the
    // signature is checked.
    if (std::string(c.extension) == ".png") {
      EXPECT_EQ(read_back(*path)->pixels, c.image->pixels) << c.what;
    }
  }
}

TEST(SaveShot, DownscaleRuleGivesTheLogicalSize) {
  struct Case {
    std::uint32_t width, height;
    double scale;
    bool downscale;
    std::uint32_t want_width, want_height;
  };
  // The size is divided by the scale and rounded: 1000 / 1.25 = 800, and 3 / 2 = 1.5 becomes 2. 1
  // / 3 would round to 0 but is held at 1. A scale of 1 or less changes nothing, so 0.5 does not
  // enlarge the image.
  const Case cases[] = {
      {1000, 500, 1.25, true, 800, 400}, {2880, 1800, 2.0, true, 1440, 900}, {3, 3, 2.0, true, 2, 2},
      {1, 1, 3.0, true, 1, 1},           {1000, 500, 1.0, true, 1000, 500},  {1000, 500, 0.5, true, 1000, 500},
      {1000, 500, 2.0, false, 1000, 500},
  };
  for (const auto& c : cases) {
    TempFolder temp;
    auto saved = plavo_lib::output::save_shot(one_colour(c.width, c.height), c.scale,
                                              saving(temp.path(), SaveFormat::Png, c.downscale));
    ASSERT_TRUE(saved.has_value()) << saved.error().debug();
    const auto image = read_back(*saved);
    EXPECT_EQ(image->width, c.want_width) << c.width << "x" << c.height << " @" << c.scale;
    EXPECT_EQ(image->height, c.want_height) << c.width << "x" << c.height << " @" << c.scale;

    // Exporting follows the same size rule. The format setting is Auto here, but the .png
    // extension decides.
    const auto target = temp.path() / "export.png";
    ASSERT_TRUE(plavo_lib::output::export_to_path(one_colour(c.width, c.height), c.scale, saving(std::nullopt, SaveFormat::Auto, c.downscale), target));
    EXPECT_EQ(read_back(target)->width, c.want_width);
  }
}

TEST(ExportToPath, FormatComesFromTheExtensionAndTheFileIsReplaced) {
  struct Case {
    const char* name;
    bool jpeg;
  };
  // The extension is compared without regard to case, and whatever is not jpg or jpeg is written
  // as PNG. A name such as ".jpg" has no extension for std::filesystem, since the leading dot
  // belongs to the stem, so it becomes a PNG too.
  const Case cases[] = {{"a.JPEG", true}, {"b.jpg", true}, {"c.JpG", true}, {"d.bmp", false},
                        {"e.png", false}, {"ohne", false}, {".jpg", false}};
  TempFolder temp;
  for (const auto& c : cases) {
    const auto target = temp.path() / c.name;
    // Old content at the target makes the signature checks below prove that it was replaced rather
    // than appended to.
    std::ofstream(target) << "alter Inhalt, der ersetzt wird";
    ASSERT_TRUE(plavo_lib::output::export_to_path(noise(16, 16), 1.0, plavo_lib::settings::Settings{}, target)) << c.name;
    const auto bytes = file_bytes(target);
    EXPECT_EQ(is_jpeg(bytes), c.jpeg) << c.name;
    EXPECT_EQ(is_png(bytes), !c.jpeg) << c.name;
  }
}

TEST(ExportToPath, MissingFolderIsNotCreatedAndFailsWithTheSystemText) {
  TempFolder temp;
  auto result = plavo_lib::output::export_to_path(one_colour(4, 4), 1.0, plavo_lib::settings::Settings{}, temp.path() / "fehlt" / "x.png");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(save_error_to_string(result.error()), "Speichern fehlgeschlagen: No such file or directory");
  // The debug form adds the raw error number, 2 for ENOENT, which the text for the user leaves
  // out.
  EXPECT_EQ(result.error().debug(), "Io(No such file or directory (os error 2))");
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "fehlt"));
}

TEST(SaveError, TextsAndDebugForms) {
  using plavo_lib::capture::ImageError;
  const auto encoding = SaveError::image(ImageError::Encoding);
  EXPECT_EQ(save_error_to_string(encoding), "Bild konnte nicht kodiert werden");
  // Formatting through fmt has to give the same text as save_error_to_string.
  EXPECT_EQ(fmt::format("{}", encoding), "Bild konnte nicht kodiert werden");
  EXPECT_EQ(encoding.debug(), "Image(Encoding)");
  const auto denied = SaveError::io(std::make_error_code(std::errc::permission_denied));
  EXPECT_EQ(fmt::format("{}", denied), "Speichern fehlgeschlagen: Permission denied");
}

TEST(SaveShot, FolderThatCannotBeMadeEndsInIo) {
  TempFolder temp;
  // A regular file stands where a parent folder is needed, so creating the folder below it fails
  // with ENOTDIR.
  std::ofstream(temp.path() / "datei") << "x";
  auto result = plavo_lib::output::save_shot(one_colour(4, 4), 1.0,
                                             saving(temp.path() / "datei" / "sub", SaveFormat::Png, false));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(save_error_to_string(result.error()), "Speichern fehlgeschlagen: Not a directory");

  // The length of 7 keeps the NUL and the "x" after it. A C call would see only "shots" and create
  // that folder, which the last check rules out.
  auto cut = plavo_lib::output::save_shot(one_colour(4, 4), 1.0,
                                          saving(temp.path() / std::string("shots\0x", 7), SaveFormat::Png, false));
  ASSERT_FALSE(cut.has_value());
  EXPECT_EQ(save_error_to_string(cut.error()), "Speichern fehlgeschlagen: Pfad enthält ein Nullzeichen");
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "shots"));
}

}  // namespace
