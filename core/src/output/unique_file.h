#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace plavo_lib::output {

// "Plavo {%Y-%m-%d} um {%H.%M.%S}.{extension}" in local time.
std::string shot_file_name(std::chrono::system_clock::time_point when, std::string_view extension);

// The n-th alternative of a taken name: "Plavo ... 14.07.09 2.png" for n = 2.
std::string numbered_file_name(std::string_view name, unsigned n);

// Creates `folder` with its missing parents and writes `bytes` into a file of its own there,
// named after `when`. The name is claimed by creating the file exclusively, so concurrent
// writers never share a file; a taken name moves on to the next number.
std::expected<std::filesystem::path, std::error_code> write_unique_file(
    const std::filesystem::path& folder, std::span<const std::uint8_t> bytes, std::string_view extension,
    std::chrono::system_clock::time_point when);

// As above, named after the current time.
std::expected<std::filesystem::path, std::error_code> write_unique_file(const std::filesystem::path& folder,
                                                                        std::span<const std::uint8_t> bytes,
                                                                        std::string_view extension);

}  // namespace plavo_lib::output
