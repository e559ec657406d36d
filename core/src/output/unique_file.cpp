/*
 * Saves bytes under a name made from the local date and time, adding a number while the name is
 * taken. The file is created exclusively, so an existing one is never overwritten, and it is
 * removed again if writing fails.
 */
#include "output/unique_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fmt/format.h>

#include "base/nul_path.h"
#include "base/file_io.h"
#include "base/whole_writes.h"

namespace plavo_lib::output {
namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

// More saves than this within one second means something else takes every name.
constexpr unsigned kMaxNumber = 1000;

}  // namespace

std::string shot_file_name(std::chrono::system_clock::time_point when, std::string_view extension) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char date[32];
  char time[32];
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  std::strftime(time, sizeof time, "%H.%M.%S", &local);
  return fmt::format("Plavo {} um {}.{}", date, time, extension);
}

// Puts the number before the last dot, so "a.b.png" with 2 becomes "a.b 2.png".
std::string numbered_file_name(std::string_view name, unsigned n) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return fmt::format("{} {}", name, n);
  return fmt::format("{} {}.{}", name.substr(0, dot), n, name.substr(dot + 1));
}

std::expected<std::filesystem::path, std::error_code> write_unique_file(
    const std::filesystem::path& folder, std::span<const std::uint8_t> bytes, std::string_view extension,
    std::chrono::system_clock::time_point when) {
  // The check comes first because c_str() below would end the path at an embedded NUL.
  if (holds_nul(folder.native())) return std::unexpected(nul_path_error());
  if (std::error_code ec; std::filesystem::create_directories(folder, ec), ec) return std::unexpected(ec);

  const std::string name = shot_file_name(when, extension);
  std::filesystem::path path = folder / name;
  const WholeWrite whole;
  int fd = -1;
  // The plain name is tried first, then numbers from 2 up to kMaxNumber.
  for (unsigned n = 2;; ++n) {
    // O_EXCL makes the test for an existing file and its creation one step, so two saves at once
    // cannot get the same file.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) break;
    if (errno == EINTR) {
      // Cancels the loop's increment, so the same name is tried again under the same number.
      --n;
      continue;
    }
    if (errno != EEXIST || n > kMaxNumber) return std::unexpected(last_error());
    path = folder / numbered_file_name(name, n);
  }

  // The descriptor is closed even on failure, so only the file itself is left to remove.
  if (auto ec = write_and_close(fd, bytes)) {
    // A half-written image is worse than none.
    ::unlink(path.c_str());
    return std::unexpected(ec);
  }
  return path;
}

std::expected<std::filesystem::path, std::error_code> write_unique_file(const std::filesystem::path& folder,
                                                                        std::span<const std::uint8_t> bytes,
                                                                        std::string_view extension) {
  return write_unique_file(folder, bytes, extension, std::chrono::system_clock::now());
}

}  // namespace plavo_lib::output
