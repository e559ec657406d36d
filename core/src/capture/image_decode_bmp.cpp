#include <stb/stb_image.h>

#include <cstring>
#include <limits>
#include <memory>

#include "capture/image_decoders.h"
#include "capture/image_limits.h"

namespace plavo_lib::capture::decoders {

std::optional<Image> decode_bmp(Bytes bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return std::nullopt;
  if (width <= 0 || height <= 0 || !fits_image_limit(width, height)) return std::nullopt;

  std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), stbi_image_free);
  if (!decoded) return std::nullopt;
  const std::size_t size = std::size_t(width) * height * 4;
  std::vector<std::uint8_t> pixels(decoded.get(), decoded.get() + size);
  return make_image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::move(pixels));
}

}  // namespace plavo_lib::capture::decoders
