#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

// Whole files in and out, through the system calls, with the system's error.
namespace plavo_lib {

// The whole file at `path`.
std::expected<std::vector<std::uint8_t>, std::error_code> read_file(const std::filesystem::path& path);

// Writes all of `bytes` to the open file `fd`, gives it `mode` when one is given, flushes it to
// disk and closes it; gives the first error.
std::error_code write_durably_and_close(int fd, std::span<const std::uint8_t> bytes,
                                        std::optional<mode_t> mode = std::nullopt);

// Writes all of `bytes` to the open file `fd` and closes it; gives the first error.
std::error_code write_and_close(int fd, std::span<const std::uint8_t> bytes);

// Creates or replaces `target` without ever leaving it half written: the bytes go to a
// temporary file beside it, which is flushed to disk, given the old file's mode and renamed
// over it. On failure the old file stays as it was and the temporary file is removed.
std::error_code replace_file(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace plavo_lib
