/*
 * Builds images and checks encoded ones for the capture tests. noise_image and flat_image fill an
 * RGBA buffer and hand it to make_image; decodes_to takes an encoder's result and answers with a
 * gtest assertion result that names the first difference found. read_fixture loads a file from the
 * fixtures folder as bytes.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/image.h"
#include "capture/image_ops.h"

namespace plavo_lib::capture::testing {

inline std::vector<std::uint8_t> read_fixture(const std::string& name) {
  // A missing file raises no error here: the stream reads as empty and the caller gets an empty
  // vector.
  std::ifstream in(std::string(PLAVO_SOURCE_DIR) + "/core/tests/capture_images/fixtures/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline Image noise_image(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  // The C++ standard fixes the output of mt19937, so a seed gives the same image on each run.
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

// Whether `png` was made and decodes to `source`, pixel for pixel.
inline ::testing::AssertionResult decodes_to(const std::expected<Encoded, ImageError>& png, const Image& source) {
  if (!png) return ::testing::AssertionFailure() << "not encoded: " << image_error_name(png.error());
  auto back = decode_image(*png);
  if (!back) return ::testing::AssertionFailure() << "does not decode";
  // Sizes come before pixels, as 2x3 and 3x2 images have equally long buffers.
  if ((*back)->width != source->width || (*back)->height != source->height)
    return ::testing::AssertionFailure() << "decodes to " << (*back)->width << "x" << (*back)->height;
  if (!((*back)->pixels == source->pixels)) return ::testing::AssertionFailure() << "other pixels";
  return ::testing::AssertionSuccess();
}

}  // namespace plavo_lib::capture::testing
