#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Pages compiled into the binary, each file stored Brotli-compressed under its URL path.
namespace plavo_lib::framework {

struct Asset {
  std::string_view path;  // "/index.html", "/assets/index-….js"
  std::span<const std::uint8_t> compressed;
};

using AssetTable = std::span<const Asset>;

// The row for a request path; "/" and "" mean "/index.html".
const Asset* find_asset(AssetTable table, std::string_view path);

// The file's bytes, or nothing when the stored data does not decompress.
std::optional<std::string> decompress(const Asset& asset);

// The Content-Type sent for a path, by its extension.
std::string_view content_type(std::string_view path);

}  // namespace plavo_lib::framework
