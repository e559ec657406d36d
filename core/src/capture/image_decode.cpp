/*
 * Picks a decoder by the signature at the start of the bytes and runs it. An unknown signature, a
 * decoder that gives nothing and a lack of memory all end in the same Decoding error.
 */
#include <algorithm>
#include <new>
#include <string_view>

#include "capture/image_decoders.h"
#include "capture/image_ops.h"

namespace plavo_lib::capture {
namespace {

using decoders::Bytes;

bool starts_with(Bytes bytes, std::string_view signature, std::size_t at = 0) {
  // The length is tested first, so input shorter than the signature is simply no match.
  return bytes.size() >= at + signature.size() &&
         std::equal(signature.begin(), signature.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

using Decoder = std::optional<Image> (*)(Bytes);

Decoder decoder_for(Bytes bytes) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL bytes inside the TIFF signatures; as plain C strings, "MM\0*"
  // would shrink to "MM".
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n"sv)) return decoders::decode_png;
  if (starts_with(bytes, "\xFF\xD8\xFF"sv)) return decoders::decode_jpeg;
  if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv)) return decoders::decode_gif;
  if (starts_with(bytes, "II*\0"sv) || starts_with(bytes, "MM\0*"sv) || starts_with(bytes, "II+\0"sv) ||
      starts_with(bytes, "MM\0+"sv))
    return decoders::decode_tiff;
  // Bytes 4 to 7 hold the RIFF size, which varies, so the two marks are compared apart.
  if (starts_with(bytes, "RIFF"sv) && starts_with(bytes, "WEBP"sv, 8)) return decoders::decode_webp;
  if (starts_with(bytes, "BM"sv)) return decoders::decode_bmp;
  return nullptr;
}

}  // namespace

std::expected<Image, ImageError> decode_image(std::span<const std::uint8_t> bytes) {
  const Decoder decoder = decoder_for(bytes);
  if (!decoder) return std::unexpected(ImageError::Decoding);
  try {
    if (auto image = decoder(bytes)) return *std::move(image);
  } catch (const std::bad_alloc&) {
  }
  return std::unexpected(ImageError::Decoding);
}

}  // namespace plavo_lib::capture
