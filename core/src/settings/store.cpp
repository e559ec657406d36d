/*
 * Keeps the settings record in memory in step with its file. Loading falls back to the defaults
 * and remembers when a file was there but gave no record. Saving runs its checks first, writes the
 * new text to a temporary file, copies an unread old file aside, renames, and only then changes
 * the record in memory. The lock covers that last assignment and not the disk work, so get() does
 * not wait for a flush.
 */
#include "settings/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "base/log.h"
#include "json/utf8.h"
#include "base/app_paths.h"
#include "base/file_io.h"
#include "base/nul_path.h"
#include "settings/settings_json.h"

namespace plavo_lib::settings {
namespace {

// The error number comes in as an argument, so it is read before the string work here can change
// errno.
std::string system_error(const std::filesystem::path& path, int err) {
  return path.string() + ": " + std::generic_category().message(err);
}

// O_TRUNC empties an existing file at once, so this is used for the temporary file and the kept
// copy, not for the settings file itself.
expected<void, std::string> write_durably(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return unexpected(system_error(path, errno));
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (auto ec = write_durably_and_close(fd, {data, bytes.size()})) return unexpected(system_error(path, ec.value()));
  return {};
}

// Renaming replaces a file whatever its mode, and root passes every access check, so a
// settings file that nobody may write is refused here by its mode bits.
expected<void, std::string> check_writable(const std::filesystem::path& path) {
  struct stat st {};
  // With no file yet there are no mode bits to respect, so a first save passes.
  if (::stat(path.c_str(), &st) != 0) return {};
  // 0222 covers the write bits of owner, group and others: mode 0444 leaves 0 and is refused,
  // while 0644 leaves 0200 and goes on to the access check.
  if ((st.st_mode & 0222) == 0) return unexpected(system_error(path, EACCES));
  if (::access(path.c_str(), W_OK) != 0) return unexpected(system_error(path, errno));
  return {};
}

}  // namespace

std::filesystem::path settings_path() { return config_dir() / "settings.json"; }

Store Store::load(std::filesystem::path path) {
  Settings settings = default_settings();
  bool unread = false;
  if (const auto bytes = read_file(path)) {
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!json::valid_utf8(text)) {
      unread = true;  // said by the copy's record, when the first save keeps it
    } else if (auto read = read_settings_text(text)) {
      settings = std::move(*read);
    } else {
      unread = true;
      log::target("plavo_lib::settings").warn("{}", "Einstellungen unlesbar, nutze Vorgaben: " + read.error());
    }
  }
  Store store(std::move(path), std::move(settings));
  // Set after construction because the constructor takes no such flag; the move constructor has to
  // carry it along, or the first save would not keep the old file.
  store.unread_file_ = unread;
  return store;
}

Store::Store(std::filesystem::path path, Settings settings) : path_(std::move(path)), settings_(std::move(settings)) {}

// A mutex cannot be moved, so the new store has its own, and the record is taken over under the
// lock of the other.
Store::Store(Store&& other) noexcept : path_(std::move(other.path_)), unread_file_(other.unread_file_) {
  std::scoped_lock guard(other.lock_);
  settings_ = std::move(other.settings_);
}

std::filesystem::path Store::unreadable_copy_path() const {
  std::filesystem::path copy = path_;
  // Appends to the file name, "settings.json.unreadable"; the / operator would name an entry below
  // the file instead.
  copy += ".unreadable";
  return copy;
}

// The file that was there but gave no record is copied beside it before a save replaces it,
// so that a hand-edited file with one fault loses nothing.
expected<void, std::string> Store::keep_unread_file() {
  const auto bytes = read_file(path_);
  if (!bytes) return {};  // gone meanwhile: nothing left to keep
  const std::filesystem::path copy = unreadable_copy_path();
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (auto kept = write_durably(copy, text); !kept)
    return unexpected("Unlesbare Einstellungen nicht aufbewahrt: " + kept.error());
  log::target("plavo_lib::settings").warn("Unlesbare Einstellungen aufbewahrt als {}", copy.string());
  // Cleared only once the copy is written, so after a failure the next save tries again.
  unread_file_ = false;
  return {};
}

Settings Store::get() const {
  std::scoped_lock guard(lock_);
  return settings_;
}

expected<void, std::string> Store::save(Settings settings) {
  if (holds_nul(path_.native()) || (settings.save_folder && holds_nul(settings.save_folder->native())))
    return unexpected(std::string(kNulPathText));
  if (auto writable = check_writable(path_); !writable) return writable;
  const std::filesystem::path folder = path_.parent_path();
  // A bare file name has no parent, and then there is no folder to create.
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return unexpected(folder.string() + ": " + ec.message());
  }
  // Done before the temporary file is opened, so a record that cannot be written as JSON leaves
  // the files as they were.
  auto bytes = write_settings_pretty(settings);
  if (!bytes) return unexpected(std::move(bytes.error()));

  std::filesystem::path temporary = path_;
  // "settings.json" becomes "settings.json.tmp" in the same folder, which keeps the rename within
  // one file system.
  temporary.replace_extension("json.tmp");
  if (auto written = write_durably(temporary, *bytes); !written) return written;
  // Must come before the rename, which replaces the old content; if the copy fails, the save ends
  // here and the original stays in place.
  if (unread_file_) {
    if (auto kept = keep_unread_file(); !kept) return kept;
  }
  if (::rename(temporary.c_str(), path_.c_str()) != 0) return unexpected(system_error(path_, errno));

  std::scoped_lock guard(lock_);
  settings_ = std::move(settings);
  return {};
}

}  // namespace plavo_lib::settings
