/*
 * Writes a buffer to a descriptor, continuing after short writes and interruptions.
 */
#include "output/file_write.h"

#include <unistd.h>

#include <cerrno>

namespace plavo_lib::output {

std::error_code write_and_close(int fd, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ec = {errno, std::system_category()};
      break;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  // Closes after a failed write too; a close error counts only if no earlier one is held.
  if (::close(fd) != 0 && !ec) ec = {errno, std::system_category()};
  return ec;
}

}  // namespace plavo_lib::output
