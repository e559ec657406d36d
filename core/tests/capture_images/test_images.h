#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "capture/image.h"

namespace plavo_lib::capture::testing {

inline std::vector<std::uint8_t> read_fixture(const std::string& name) {
  std::ifstream in(std::string(PLAVO_SOURCE_DIR) + "/core/tests/capture_images/fixtures/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline Image noise_image(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  std::mt19937 random(seed);
  plavo_lib::capture::Pixels pixels(std::size_t{width} * height * 4, 0);
  for (auto& byte : pixels) byte = static_cast<std::uint8_t>(random());
  return make_image(width, height, std::move(pixels));
}

inline Image flat_image(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        std::uint8_t a) {
  plavo_lib::capture::Pixels pixels;
  pixels.reserve(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) pixels.insert(pixels.end(), {r, g, b, a});
  return make_image(width, height, std::move(pixels));
}

}  // namespace plavo_lib::capture::testing
