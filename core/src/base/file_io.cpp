/*
 * Reads whole files and replaces them so that a reader finds either the old content or the new. A
 * replacement is written to a temporary file in the same folder, synced, and only then renamed
 * over the target. Failures come back as error codes taken from errno.
 */
#include "base/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "base/nul_path.h"
#include "base/whole_writes.h"

namespace plavo_lib {
namespace {

// Call it right after the failing call, before another one can overwrite errno.
std::error_code last_error() { return {errno, std::system_category()}; }

std::error_code write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    // A write may accept only part of the bytes; the loop goes on with the rest.
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

// A fresh hidden file beside `target`, created with the mode a new file gets.
int create_temporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  std::random_device seed;
  std::minstd_rand random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target;
    // Staying in the target's folder keeps the later rename within one file system. For "a.json"
    // the name looks like ".a.json.4711.tmp".
    temporary.replace_filename("." + target.filename().string() + "." + std::to_string(random() % 1000000) + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already in use earns another try; any other failure returns at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::error_code> read_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(last_error());
  std::vector<std::uint8_t> out;
  // Growing by doubling would hold up to twice a large file at once.
  if (struct stat st {}; ::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t chunk[1 << 16];
  for (;;) {
    // The size reserved above is only a hint: reading goes on until 0, so a file that has grown is
    // still read whole.
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since close may change errno.
      const std::error_code ec = last_error();
      ::close(fd);
      return std::unexpected(ec);
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  ::close(fd);
  return out;
}

// Takes over the descriptor and closes it on every path. The mode is set before the sync, and the
// first error is the one returned.
std::error_code write_durably_and_close(int fd, std::span<const std::uint8_t> bytes, std::optional<mode_t> mode) {
  std::error_code ec = write_all(fd, bytes);
  if (!ec && mode && ::fchmod(fd, *mode) != 0) ec = last_error();
  if (!ec && ::fsync(fd) != 0) ec = last_error();
  if (::close(fd) != 0 && !ec) ec = last_error();
  return ec;
}

std::error_code write_and_close(int fd, std::span<const std::uint8_t> bytes) {
  std::error_code ec = write_all(fd, bytes);
  if (::close(fd) != 0 && !ec) ec = last_error();
  return ec;
}

std::error_code replace_file(const std::filesystem::path& given, std::span<const std::uint8_t> bytes) {
  // A C string ends at the first NUL, so the system calls would act on a shorter path.
  if (holds_nul(given.native())) return nul_path_error();
  // A link stays a link: what it points to is replaced.
  std::filesystem::path target = given;
  if (std::error_code ec; std::filesystem::is_symlink(given, ec)) {
    auto resolved = std::filesystem::canonical(given, ec);
    if (!ec) target = resolved;
  }
  struct stat old {};
  const bool replaces = ::stat(target.c_str(), &old) == 0;
  // Renaming needs only the folder's permission; the old file's own still has its say.
  if (replaces && ::access(target.c_str(), W_OK) != 0) return last_error();

  const WholeWrite whole;
  std::filesystem::path temporary;
  const int fd = create_temporary(target, temporary);
  if (fd < 0) return last_error();
  // An existing regular file passes on its permission bits; otherwise the new file keeps the mode
  // it was created with.
  const auto mode = replaces && S_ISREG(old.st_mode) ? std::optional<mode_t>(old.st_mode & 07777) : std::nullopt;
  std::error_code ec = write_durably_and_close(fd, bytes, mode);
  // Renaming only after a successful sync keeps a crash from leaving the target's name on
  // incomplete data.
  if (!ec && ::rename(temporary.c_str(), target.c_str()) != 0) ec = last_error();
  if (ec) ::unlink(temporary.c_str());
  return ec;
}

}  // namespace plavo_lib
