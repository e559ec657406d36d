#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

namespace plavo_lib::output {

// Writes all of `bytes` to the open file `fd` and closes it; gives the first error.
std::error_code write_and_close(int fd, std::span<const std::uint8_t> bytes);

// Creates or replaces `target` without ever leaving it half written: the bytes go to a
// temporary file beside it, which is flushed to disk, given the old file's mode and renamed
// over it. On failure the old file stays as it was and the temporary file is removed.
std::error_code replace_file(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace plavo_lib::output
