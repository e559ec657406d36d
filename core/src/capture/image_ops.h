#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/image.h"

// Crop, decode, encode and resize, with one error kind for all of them.
namespace plavo_lib::capture {

enum class ImageError { Graphics, Encoding, Decoding };

// "Bild konnte nicht verarbeitet werden", "Bild konnte nicht kodiert werden", "Datei ist kein lesbares Bild".
std::string_view image_error_text(ImageError error);
std::string image_error_to_string(ImageError error);
// The variant name ("Graphics", ...), for debug output.
std::string_view image_error_name(ImageError error);

using Encoded = std::vector<std::uint8_t>;

std::expected<Image, ImageError> crop_image(const Image& image, std::uint32_t x, std::uint32_t y,
                                            std::uint32_t width, std::uint32_t height);
std::expected<Image, ImageError> decode_image(std::span<const std::uint8_t> bytes);
std::expected<Encoded, ImageError> encode_image(const Image& image, bool jpeg);
// A PNG of a frame that is only shown in a page (an overlay's frozen screen), never saved or
// copied: quicker to decode there, somewhat larger.
std::expected<Encoded, ImageError> encode_shown_png(const Image& image);
// The image under black of opacity alpha / 255, in cairo's ARGB32 layout (premultiplied words in
// the machine's byte order, rows of width * 4 bytes), rounded as cairo rounds its painting: what
// a window draws natively of a page that shows the image under that shade.
Pixels shaded_argb32(const RgbaImage& image, std::uint8_t alpha);
std::expected<Image, ImageError> resize_image(const Image& image, std::uint64_t width, std::uint64_t height);

}  // namespace plavo_lib::capture
