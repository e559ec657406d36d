#pragma once

#include <filesystem>
#include <mutex>
#include <string>

#include "base/expected.h"
#include "settings/settings.h"

namespace plavo_lib::settings {

// "settings.json" in the application's configuration folder.
std::filesystem::path settings_path();

// The one settings record of the running program and its file. The record in memory
// changes only after the file holds the same record.
class Store {
 public:
  // Never fails: a missing or unreadable file gives the default record (a file that is
  // not a valid record is logged at warn level). The file is neither repaired nor rewritten.
  static Store load(std::filesystem::path path);

  Store(std::filesystem::path path, Settings settings);
  Store(Store&& other) noexcept;
  Store& operator=(Store&&) = delete;

  // A copy of the record in memory.
  Settings get() const;

  // Writes the pretty form to "<file>.tmp", flushes it to disk, renames it over the file,
  // then takes the record over. On failure the system's message is returned and the
  // record in memory stays as it was.
  expected<void, std::string> save(Settings settings);

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  mutable std::mutex lock_;
  Settings settings_;
};

}  // namespace plavo_lib::settings
