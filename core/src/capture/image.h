#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace plavo_lib::capture {

// An RGBA8 bitmap: four bytes per pixel (red, green, blue, alpha), rows from the top, no gaps.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

// Images are shared and never changed once made; an operation that changes one returns a new one.
using Image = std::shared_ptr<const RgbaImage>;

inline Image make_image(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels) {
  return std::make_shared<const RgbaImage>(RgbaImage{width, height, std::move(pixels)});
}

}  // namespace plavo_lib::capture
