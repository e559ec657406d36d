#pragma once

#include <expected>
#include <cstdint>
#include <filesystem>
#include <span>

#include "capture/image.h"
#include "output/save_error.h"
#include "settings/settings.h"

// Writing captures and exports to disk.
namespace plavo_lib::output {

// "Desktop" in $HOME, else in the user's profile folder; "/tmp" when neither is known.
std::filesystem::path default_save_folder();

// Saves under a fresh date-and-time name in the save folder, as PNG or (format "auto" and a
// photographic image) JPEG; gives the written file's full path. Reads the settings copy's
// save folder, save format and downscale switch. `png`, the image's PNG when the caller has
// one, is written as it is unless the format or a downscale needs another encoding.
std::expected<std::filesystem::path, SaveError> save_shot(const capture::Image& image, double scale,
                                                          const settings::Settings& settings,
                                                          std::span<const std::uint8_t> png = {});

// Writes to `target`, replacing what is there: JPEG for a .jpg/.jpeg extension in any case,
// PNG otherwise. The folder is not created. Reads the settings copy's downscale switch. `png`
// as for save_shot.
std::expected<void, SaveError> export_to_path(const capture::Image& image, double scale,
                                              const settings::Settings& settings, const std::filesystem::path& target,
                                              std::span<const std::uint8_t> png = {});

}  // namespace plavo_lib::output
