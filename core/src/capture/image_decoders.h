#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "capture/image.h"

// One decoder per file format; each gives an RGBA8 image or nothing, and never allocates
// past the decoded-size limit.
namespace plavo_lib::capture::decoders {

using Bytes = std::span<const std::uint8_t>;

std::optional<Image> decode_png(Bytes bytes);
std::optional<Image> decode_jpeg(Bytes bytes);
std::optional<Image> decode_gif(Bytes bytes);
std::optional<Image> decode_tiff(Bytes bytes);
std::optional<Image> decode_webp(Bytes bytes);
std::optional<Image> decode_bmp(Bytes bytes);

}  // namespace plavo_lib::capture::decoders
