#pragma once

#include <expected>
#include <vector>

#include "capture/image_ops.h"

namespace plavo_lib::capture {

// An image that came as a file or from the clipboard, with the PNG the shot store keeps for it.
struct OpenedImage {
  Image image;
  Encoded png;
};

// What a fresh encoding is made for: a file or the clipboard, or only a page's view (a file
// opened in the editor), whose decoder undoes the Up filter several times faster than Paeth.
enum class PngFor { Saving, Showing };

// Decodes `bytes` once. A PNG that shows exactly the decoded pixels (8 bits or fewer per
// sample, no animation, colour-space or orientation chunk) is kept as it came; anything else
// gets one fresh encoding, made for `use`.
std::expected<OpenedImage, ImageError> open_encoded(std::vector<std::uint8_t> bytes, PngFor use);

}  // namespace plavo_lib::capture
