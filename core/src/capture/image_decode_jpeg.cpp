#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "capture/image_decoders.h"
#include "capture/image_limits.h"

namespace plavo_lib::capture::decoders {
namespace {

struct HandleFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};

// The last scan is followed by the end-of-image marker. Inside entropy-coded data a 0xFF byte
// is always followed by 0x00 or a restart marker, so the byte pairs cannot occur there.
bool ends_with_complete_scan(Bytes bytes) {
  constexpr std::uint8_t kScan[] = {0xFF, 0xDA}, kEnd[] = {0xFF, 0xD9};
  const auto last_scan = std::find_end(bytes.begin(), bytes.end(), std::begin(kScan), std::end(kScan));
  if (last_scan == bytes.end()) return false;
  return std::search(last_scan, bytes.end(), std::begin(kEnd), std::end(kEnd)) != bytes.end();
}

// TurboJPEG reports warnings as failures, and also flags a fatal error as a warning once any
// warning came before it. Only stray bytes between two segments leave every pixel decoded;
// running out of data (which libjpeg pads with grey) or damaged entropy data do not.
bool decoded_whole(void* tj, Bytes bytes) {
  const std::string_view text = tjGetErrorStr2(tj);
  return text.find("extraneous bytes before marker") != std::string_view::npos && ends_with_complete_scan(bytes);
}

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
  Pixels pixels(std::size_t(width) * height * 4);
  if (tjDecompress2(tj.get(), data, size, pixels.data(), width, 0, height, cmyk ? TJPF_CMYK : TJPF_RGBA, 0) != 0 &&
      !decoded_whole(tj.get(), bytes))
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
