#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/expected.h"

namespace plavo_lib::ocr {

// One grey byte per pixel, rows from the top.
struct GreyImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> values;
};

// A QR symbol the detector located: its content, or why it could not be decoded.
struct QrGrid {
  expected<std::string, std::string> content;
};

// Grey value (299 R + 587 G + 114 B) / 1000 of each RGBA pixel, alpha ignored. Pixels that
// `rgba` does not hold stay 0.
GreyImage prepare_qr_image(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgba);

// The contents of the grids that decoded, in order; the others are dropped.
std::vector<std::string> decode_qr_grids(const std::vector<QrGrid>& grids);

}  // namespace plavo_lib::ocr
