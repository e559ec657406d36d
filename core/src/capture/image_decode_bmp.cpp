/*
 * Decodes a BMP through stb_image into four bytes per pixel. The header is read first, so that
 * size limits and missing rows are checked before the pixels are decoded.
 */
#include <stb/stb_image.h>

#include <cstring>
#include <limits>
#include <memory>

#include "capture/image_decoders.h"
#include "capture/image_limits.h"

namespace plavo_lib::capture::decoders {
namespace {

// Reads `size` bytes, lowest first: 0x34 0x12 gives 0x1234. The caller checks that they are there.
std::uint32_t le(Bytes bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | bytes[at + static_cast<std::size_t>(i)];
  return v;
}

// stb_image reads missing bytes as zeros, so a file cut inside its pixel rows would open
// with its lower part black: uncompressed rows must all be there.
bool holds_every_row(Bytes bytes) {
  if (bytes.size() < 14 + 16) return false;
  const std::uint64_t pixels_at = le(bytes, 10, 4);
  const std::uint32_t header = le(bytes, 14, 4);
  std::uint64_t width, rows, depth, compression = 0;
  if (header == 12) {
    width = le(bytes, 18, 2);
    rows = le(bytes, 20, 2);
    depth = le(bytes, 24, 2);
  } else {
    // The compression field ends at byte 34, beyond the 30 bytes tested above.
    if (bytes.size() < 14 + 20) return false;
    width = le(bytes, 18, 4);
    const auto height = static_cast<std::int32_t>(le(bytes, 22, 4));
    // A negative height marks rows stored from the top. It is widened before negation because the
    // lowest 32-bit value has no positive counterpart.
    rows = height < 0 ? 0 - static_cast<std::int64_t>(height) : height;
    depth = le(bytes, 28, 2);
    compression = le(bytes, 30, 4);
  }
  constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
  // Compressed rows have no length that follows from the width, so they are not checked.
  if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields) return true;
  // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, which gives 12 bytes instead
  // of 9.
  const std::uint64_t stride = (width * depth + 31) / 32 * 4;
  return bytes.size() >= pixels_at + stride * rows;
}

}  // namespace

std::optional<Image> decode_bmp(Bytes bytes) {
  // stb_image takes the length as an int.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return std::nullopt;
  if (width <= 0 || height <= 0 || !fits_image_limit(width, height) || !holds_every_row(bytes)) return std::nullopt;

  std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), stbi_image_free);
  if (!decoded) return std::nullopt;
  const std::size_t size = std::size_t(width) * height * 4;
  // Copied, because stb_image's buffer is released on return by its own function.
  Pixels pixels(decoded.get(), decoded.get() + size);
  return make_image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::move(pixels));
}

}  // namespace plavo_lib::capture::decoders
