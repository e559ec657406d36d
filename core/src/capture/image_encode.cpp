#include <new>

#include "capture/image_encoders.h"
#include "capture/image_ops.h"

namespace plavo_lib::capture {

std::expected<Encoded, ImageError> encode_image(const Image& image, bool jpeg) {
  if (!image || image->width == 0 || image->height == 0 ||
      image->pixels.size() != std::size_t{image->width} * image->height * 4)
    return std::unexpected(ImageError::Encoding);
  try {
    auto encoded = jpeg ? encoders::encode_jpeg(*image) : encoders::encode_png(*image);
    if (encoded) return *std::move(encoded);
  } catch (const std::bad_alloc&) {
  }
  return std::unexpected(ImageError::Encoding);
}

}  // namespace plavo_lib::capture
