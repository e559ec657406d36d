#include <webp/decode.h>

#include "capture/image_decoders.h"
#include "capture/image_limits.h"

namespace plavo_lib::capture::decoders {

std::optional<Image> decode_webp(Bytes bytes) {
  int width = 0, height = 0;
  if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) return std::nullopt;
  if (width <= 0 || height <= 0 || !fits_image_limit(width, height)) return std::nullopt;
  std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
  if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), pixels.data(), pixels.size(), width * 4)) return std::nullopt;
  return make_image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::move(pixels));
}

}  // namespace plavo_lib::capture::decoders
