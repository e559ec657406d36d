/*
 * Writes an image to disk, either under a new name in the save folder or to a path the caller
 * chose. Both ways first reduce the image if asked, then pick the format, get the bytes from
 * file_bytes and write them. They differ in how the format is chosen and in whether an existing
 * file is replaced. Errors of image steps and of file steps are kept apart in SaveError.
 */
#include "output/save.h"

#include <cstdlib>

#include "capture/image_ops.h"
#include "output/downscale.h"
#include "base/file_io.h"
#include "output/photo_test.h"
#include "output/unique_file.h"
#include "output/user_profile.h"

namespace plavo_lib::output {
namespace {

// The extension includes its dot, so ".jpg" has 4 characters and ".jpeg" 5. Only ASCII letters are
// folded, which keeps the result independent of the locale: ".JPG" matches.
bool is_jpeg_extension(const std::filesystem::path& target) {
  const std::string ext = target.extension().string();
  if (ext.size() != 4 && ext.size() != 5) return false;
  std::string folded;
  for (char c : ext.substr(1)) folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return folded == "jpg" || folded == "jpeg";
}

// What goes into the file: the image's own PNG while it still fits (a PNG of the image as it
// is), else a fresh encoding of `reduced` held in `encoded`.
std::expected<std::span<const std::uint8_t>, SaveError> file_bytes(const capture::Image& image,
                                                                   const capture::Image& reduced, bool jpeg,
                                                                   std::span<const std::uint8_t> png,
                                                                   capture::Encoded& encoded) {
  // The caller's PNG shows the unreduced image, so it serves only if the reduction changed
  // nothing.
  if (!jpeg && !png.empty() && reduced == image) return png;
  auto made = capture::encode_image(reduced, jpeg);
  if (!made) return std::unexpected(SaveError::image(made.error()));
  encoded = std::move(*made);
  // The span points into `encoded`, which the caller must keep alive until the bytes are written.
  return std::span<const std::uint8_t>(encoded);
}

}  // namespace

std::filesystem::path default_save_folder() {
  // An empty HOME counts as unset; otherwise the result would be the relative path "Desktop".
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    return std::filesystem::path(home) / "Desktop";
  if (auto profile = user_profile_folder()) return *profile / "Desktop";
  return "/tmp";
}

std::expected<std::filesystem::path, SaveError> save_shot(const capture::Image& image, double scale,
                                                          const settings::Settings& settings,
                                                          std::span<const std::uint8_t> png) {
  auto reduced = downscale_for_save(image, scale, settings.downscale_on_save);
  if (!reduced) return std::unexpected(SaveError::image(reduced.error()));
  // The test looks at the reduced image, the one that gets encoded. Any format setting but Auto
  // gives PNG.
  const bool jpeg = settings.save_format == settings::SaveFormat::Auto && looks_photographic(**reduced);
  capture::Encoded encoded;
  auto bytes = file_bytes(image, *reduced, jpeg, png, encoded);
  if (!bytes) return std::unexpected(bytes.error());
  const std::filesystem::path folder = settings.save_folder.value_or(default_save_folder());
  auto written = write_unique_file(folder, *bytes, jpeg ? "jpg" : "png");
  if (!written) return std::unexpected(SaveError::io(written.error()));
  return *written;
}

std::expected<void, SaveError> export_to_path(const capture::Image& image, double scale,
                                              const settings::Settings& settings, const std::filesystem::path& target,
                                              std::span<const std::uint8_t> png) {
  auto reduced = downscale_for_save(image, scale, settings.downscale_on_save);
  if (!reduced) return std::unexpected(SaveError::image(reduced.error()));
  capture::Encoded encoded;
  // Here the extension alone decides the format; the save format setting is not consulted.
  auto bytes = file_bytes(image, *reduced, is_jpeg_extension(target), png, encoded);
  if (!bytes) return std::unexpected(bytes.error());
  if (auto ec = replace_file(target, *bytes)) return std::unexpected(SaveError::io(ec));
  return {};
}

}  // namespace plavo_lib::output
