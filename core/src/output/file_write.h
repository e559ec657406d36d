#pragma once

#include <cstdint>
#include <span>
#include <system_error>

namespace plavo_lib::output {

// Writes all of `bytes` to the open file `fd` and closes it; gives the first error.
std::error_code write_and_close(int fd, std::span<const std::uint8_t> bytes);

}  // namespace plavo_lib::output
