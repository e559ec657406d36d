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
  // not a valid record is logged at warn level). The file is neither repaired nor rewritten;
  // one that was there but gave no record is kept as "<file>.unreadable" by the first save.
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
  std::filesystem::path unreadable_copy_path() const;

 private:
  expected<void, std::string> keep_unread_file();

  std::filesystem::path path_;
  // The file at `path_` holds what no record was read from, and no copy of it is kept yet.
  bool unread_file_ = false;
  mutable std::mutex lock_;
  Settings settings_;
};

}  // namespace plavo_lib::settings
