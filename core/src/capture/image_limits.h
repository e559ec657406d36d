#pragma once

#include <cstdint>

namespace plavo_lib::capture {

// The largest RGBA8 image a decoder may produce (and a resize may make).
inline constexpr std::uint64_t kMaxImageBytes = 512ull * 1024 * 1024;

inline bool fits_image_limit(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width <= 0xFFFFFFFFull && height <= 0xFFFFFFFFull &&
         width * height <= kMaxImageBytes / 4;
}

}  // namespace plavo_lib::capture
