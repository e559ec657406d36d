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

std::string system_error(const std::filesystem::path& path, int err) {
  return path.string() + ": " + std::generic_category().message(err);
}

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
  if (::stat(path.c_str(), &st) != 0) return {};
  if ((st.st_mode & 0222) == 0) return unexpected(system_error(path, EACCES));
  if (::access(path.c_str(), W_OK) != 0) return unexpected(system_error(path, errno));
  return {};
}

}  // namespace

std::filesystem::path settings_path() { return config_dir() / "settings.json"; }

Store Store::load(std::filesystem::path path) {
  Settings settings = default_settings();
  const auto bytes = read_file(path);
  const std::string_view text =
      bytes ? std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string_view();
  if (bytes && json::valid_utf8(text)) {
    if (auto read = read_settings_text(text)) {
      settings = std::move(*read);
    } else {
      log::target("plavo_lib::settings").warn("{}", "Einstellungen unlesbar, nutze Vorgaben: " + read.error());
    }
  }
  return Store(std::move(path), std::move(settings));
}

Store::Store(std::filesystem::path path, Settings settings) : path_(std::move(path)), settings_(std::move(settings)) {}

Store::Store(Store&& other) noexcept : path_(std::move(other.path_)) {
  std::scoped_lock guard(other.lock_);
  settings_ = std::move(other.settings_);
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
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return unexpected(folder.string() + ": " + ec.message());
  }
  auto bytes = write_settings_pretty(settings);
  if (!bytes) return unexpected(std::move(bytes.error()));

  std::filesystem::path temporary = path_;
  temporary.replace_extension("json.tmp");
  if (auto written = write_durably(temporary, *bytes); !written) return written;
  if (::rename(temporary.c_str(), path_.c_str()) != 0) return unexpected(system_error(path_, errno));

  std::scoped_lock guard(lock_);
  settings_ = std::move(settings);
  return {};
}

}  // namespace plavo_lib::settings
