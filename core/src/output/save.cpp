#include "output/save.h"

#include <cstdlib>

#include "capture/image_ops.h"
#include "output/downscale.h"
#include "output/file_write.h"
#include "output/photo_test.h"
#include "output/unique_file.h"
#include "output/user_profile.h"

namespace plavo_lib::output {
namespace {

bool is_jpeg_extension(const std::filesystem::path& target) {
  const std::string ext = target.extension().string();
  if (ext.size() != 4 && ext.size() != 5) return false;
  std::string folded;
  for (char c : ext.substr(1)) folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return folded == "jpg" || folded == "jpeg";
}

}  // namespace

std::filesystem::path default_save_folder() {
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
  const bool jpeg = settings.save_format == settings::SaveFormat::Auto && looks_photographic(**reduced);
  capture::Encoded encoded;
  std::span<const std::uint8_t> bytes = png;
  if (jpeg || png.empty() || *reduced != image) {
    auto made = capture::encode_image(*reduced, jpeg);
    if (!made) return std::unexpected(SaveError::image(made.error()));
    encoded = std::move(*made);
    bytes = encoded;
  }
  const std::filesystem::path folder = settings.save_folder.value_or(default_save_folder());
  auto written = write_unique_file(folder, bytes, jpeg ? "jpg" : "png");
  if (!written) return std::unexpected(SaveError::io(written.error()));
  return *written;
}

std::expected<void, SaveError> export_to_path(const capture::Image& image, double scale,
                                              const settings::Settings& settings, const std::filesystem::path& target) {
  auto reduced = downscale_for_save(image, scale, settings.downscale_on_save);
  if (!reduced) return std::unexpected(SaveError::image(reduced.error()));
  auto bytes = capture::encode_image(*reduced, is_jpeg_extension(target));
  if (!bytes) return std::unexpected(SaveError::image(bytes.error()));
  if (auto ec = replace_file(target, *bytes)) return std::unexpected(SaveError::io(ec));
  return {};
}

}  // namespace plavo_lib::output
