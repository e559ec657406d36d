/*
 * Converts RGBA pixels to the grey image the QR detector takes, and collects the text of the
 * symbols it decoded.
 */
#include "ocr/qr.h"

#include <algorithm>

namespace plavo_lib::ocr {

GreyImage prepare_qr_image(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgba) {
  // Negative sizes become 0, so the product below cannot wrap.
  GreyImage grey{std::max(width, 0), std::max(height, 0), {}};
  const std::size_t count = static_cast<std::size_t>(grey.width) * static_cast<std::size_t>(grey.height);
  grey.values.assign(count, 0);
  // Whole pixels only; stops at the shorter of image and buffer.
  const std::size_t present = std::min(count, rgba.size() / 4);
  for (std::size_t i = 0; i < present; ++i) {
    const unsigned r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2];
    // The weights add up to 1000, so white stays 255; pure red gives 76.
    grey.values[i] = static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b) / 1000);
  }
  return grey;
}

std::vector<std::string> decode_qr_grids(const std::vector<QrGrid>& grids) {
  std::vector<std::string> contents;
  for (const QrGrid& grid : grids) {
    if (grid.content) contents.push_back(*grid.content);
  }
  return contents;
}

}  // namespace plavo_lib::ocr
