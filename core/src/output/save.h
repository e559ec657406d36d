#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "capture/image.h"
#include "output/save_error.h"

// Writing captures and exports to disk.
namespace plavo_lib::output {

enum class SaveFormat { Png, Auto };

// What saving reads of the settings record, copied by the caller.
struct SaveSettings {
  std::optional<std::string> save_folder;  // unset: the default folder
  SaveFormat save_format = SaveFormat::Auto;
  bool downscale_on_save = false;
};

// "Desktop" in $HOME, else in the user's profile folder; "/tmp" when neither is known.
std::filesystem::path default_save_folder();

// Saves under a fresh date-and-time name in the save folder, as PNG or (format "auto" and a
// photographic image) JPEG; gives the written file's full path.
std::expected<std::filesystem::path, SaveError> save_shot(const capture::Image& image, double scale,
                                                          const SaveSettings& settings);

// Writes to `target`, replacing what is there: JPEG for a .jpg/.jpeg extension in any case,
// PNG otherwise. The folder is not created.
std::expected<void, SaveError> export_to_path(const capture::Image& image, double scale, bool downscale_on_save,
                                              const std::filesystem::path& target);

}  // namespace plavo_lib::output
