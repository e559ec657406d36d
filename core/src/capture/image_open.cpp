/*
 * Opens encoded image bytes as decoded pixels together with a PNG of them. open_encoded decodes
 * first, then keeps the original bytes if they are a PNG whose chunks leave the decoded pixels as
 * shown; otherwise it encodes a new PNG, with settings picked by use.
 */
#include "capture/image_open.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace plavo_lib::capture {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Widening before the shift keeps a high first byte out of the sign bit of an int.
std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool is_png(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

// Chunks after which a viewer shows other pixels than the decoder gives: frames, colour
// spaces, gamma, orientation.
bool changes_what_is_shown(std::string_view type) {
  for (std::string_view t : {"acTL", "fcTL", "iCCP", "gAMA", "cHRM", "cICP", "mDCV", "eXIf"})
    if (type == t) return true;
  return false;
}

// Walks the chunks of a PNG the decoder took; anything it cannot follow counts as not plain.
bool shows_decoded_pixels(std::span<const std::uint8_t> png) {
  std::size_t at = kSignature.size();
  bool first = true;
  while (png.size() - at >= 12) {
    const std::uint64_t length = be32(png.data() + at);
    const std::string_view type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    // The 12 bytes are length, type and checksum. This test keeps at within the data, so the
    // loop's subtraction cannot wrap.
    if (length > png.size() - at - 12) return false;
    // The bit depth follows the two 4-byte sides. 16-bit channels are refused because the decoded
    // image has 8.
    if (first && (type != "IHDR" || length != 13 || png[at + 8 + 8] > 8)) return false;
    if (type == "IEND") return true;
    if (changes_what_is_shown(type)) return false;
    first = false;
    at += 12 + length;
  }
  return false;
}

}  // namespace

std::expected<OpenedImage, ImageError> open_encoded(std::vector<std::uint8_t> bytes, PngFor use) {
  auto image = decode_image(bytes);
  if (!image) return std::unexpected(image.error());
  if (is_png(bytes) && shows_decoded_pixels(bytes)) return OpenedImage{std::move(*image), std::move(bytes)};
  auto png = use == PngFor::Showing ? encode_shown_png(*image) : encode_image(*image, false);
  if (!png) return std::unexpected(png.error());
  return OpenedImage{std::move(*image), std::move(*png)};
}

}  // namespace plavo_lib::capture
