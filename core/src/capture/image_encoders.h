/*
 * Declares the encoders, which return nothing when an image cannot be encoded.
 */
#pragma once

#include <optional>

#include "capture/image_ops.h"

namespace plavo_lib::capture::encoders {

std::optional<Encoded> encode_png(const RgbaImage& image);
std::optional<Encoded> encode_jpeg(const RgbaImage& image);

}  // namespace plavo_lib::capture::encoders
