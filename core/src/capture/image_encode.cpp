/*
 * Guards the encoders behind one shared check. encode_with refuses a null image, an empty side or
 * a pixel buffer that does not match the sides, then runs the chosen encoder; an empty result and
 * a failed allocation both come back as ImageError::Encoding, so callers see one kind of failure.
 */
#include <new>

#include "capture/image_encoders.h"
#include "capture/image_ops.h"
#include "capture/png_settings.h"

namespace plavo_lib::capture {

namespace {

template <class Encode>
std::expected<Encoded, ImageError> encode_with(const Image& image, Encode encode) {
  if (!image || image->width == 0 || image->height == 0 ||
      image->pixels.size() != std::size_t{image->width} * image->height * 4)
    return std::unexpected(ImageError::Encoding);
  try {
    if (auto encoded = encode(*image)) return *std::move(encoded);
  } catch (const std::bad_alloc&) {
  }
  return std::unexpected(ImageError::Encoding);
}

}  // namespace

std::expected<Encoded, ImageError> encode_image(const Image& image, bool jpeg) {
  return encode_with(image, [jpeg](const RgbaImage& i) { return jpeg ? encoders::encode_jpeg(i) : encoders::encode_png(i); });
}

std::expected<Encoded, ImageError> encode_shown_png(const Image& image) {
  return encode_with(image, [](const RgbaImage& i) { return encoders::encode_png(i, encoders::kShownPngSettings); });
}

}  // namespace plavo_lib::capture
