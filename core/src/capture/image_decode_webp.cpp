/*
 * Decodes still and animated WebP files from memory to RGBA8. decode_webp reads the features
 * first, since they give both the size to check and the choice of path: a still image is decoded
 * straight into the pixel buffer, while an animation goes through the demux library's decoder and
 * is copied out.
 */
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

#include "capture/image_decoders.h"
#include "capture/image_limits.h"

namespace plavo_lib::capture::decoders {
namespace {

struct AnimDecoderFree {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// An animation gives its first frame, drawn on the canvas.
bool decode_first_frame(Bytes bytes, Pixels& pixels) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return false;
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData data{bytes.data(), bytes.size()};
  std::unique_ptr<WebPAnimDecoder, AnimDecoderFree> decoder(WebPAnimDecoderNew(&data, &options));
  WebPAnimInfo info{};
  // The canvas must match the buffer sized from the features, because the copy below takes
  // pixels.size() bytes from the frame.
  if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) ||
      std::size_t{info.canvas_width} * info.canvas_height * 4 != pixels.size())
    return false;
  std::uint8_t* frame = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp) || !frame) return false;
  // The frame buffer belongs to the decoder and goes away with it, so the pixels are copied out
  // before returning.
  std::memcpy(pixels.data(), frame, pixels.size());
  return true;
}

}  // namespace

std::optional<Image> decode_webp(Bytes bytes) {
  // For an animation these are the canvas's sides.
  WebPBitstreamFeatures features{};
  if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) return std::nullopt;
  const int width = features.width, height = features.height;
  if (width <= 0 || height <= 0 || !fits_image_limit(width, height)) return std::nullopt;
  Pixels pixels(std::size_t(width) * height * 4);
  if (features.has_animation) {
    if (!decode_first_frame(bytes, pixels)) return std::nullopt;
  } else if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), pixels.data(), pixels.size(), width * 4)) {
    return std::nullopt;
  }
  return make_image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::move(pixels));
}

}  // namespace plavo_lib::capture::decoders
