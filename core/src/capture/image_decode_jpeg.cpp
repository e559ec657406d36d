#include <turbojpeg.h>

#include <memory>

#include "capture/image_decoders.h"
#include "capture/image_limits.h"

namespace plavo_lib::capture::decoders {
namespace {

struct HandleFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

std::optional<Image> decode_jpeg(Bytes bytes) {
  std::unique_ptr<void, HandleFree> tj(tjInitDecompress());
  if (!tj) return std::nullopt;
  auto* data = const_cast<unsigned char*>(bytes.data());  // TurboJPEG only reads it
  const auto size = static_cast<unsigned long>(bytes.size());

  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.get(), data, size, &width, &height, &subsampling, &colorspace) != 0)
    return std::nullopt;
  if (width <= 0 || height <= 0 || !fits_image_limit(width, height)) return std::nullopt;

  // Four-channel JPEGs are ink amounts, stored inverted as Adobe's programs write them.
  const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
  std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
  // A warning (such as a few stray bytes before a marker) still leaves a whole picture.
  if (tjDecompress2(tj.get(), data, size, pixels.data(), width, 0, height, cmyk ? TJPF_CMYK : TJPF_RGBA, 0) != 0 &&
      tjGetErrorCode(tj.get()) != TJERR_WARNING)
    return std::nullopt;
  if (cmyk) {
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      const unsigned k = pixels[i + 3];
      for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * k + 127) / 255);
      pixels[i + 3] = 255;
    }
  }
  return make_image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::move(pixels));
}

}  // namespace plavo_lib::capture::decoders
