/*
 * Compresses RGBA8 pixels to a JPEG with TurboJPEG, which allocates the output itself; the bytes
 * are then copied into an Encoded.
 */
#include <turbojpeg.h>

#include <limits>
#include <memory>

#include "capture/image_encoders.h"

namespace plavo_lib::capture::encoders {
namespace {

constexpr int kQuality = 90;

struct HandleFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

// TJPF_RGBX reads the fourth byte as padding, so the stored colours are kept as they are.
std::optional<Encoded> encode_jpeg(const RgbaImage& image) {
  // Four bytes per pixel times the side must fit in an int, so the limit is 536870911.
  constexpr auto kMaxSide = static_cast<std::uint32_t>(std::numeric_limits<int>::max() / 4);
  if (image.width > kMaxSide || image.height > kMaxSide) return std::nullopt;
  std::unique_ptr<void, HandleFree> tj(tjInitCompress());
  if (!tj) return std::nullopt;
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int result = tjCompress2(tj.get(), image.pixels.data(), static_cast<int>(image.width), 0,
                                 static_cast<int>(image.height), TJPF_RGBX, &out, &size, TJSAMP_420, kQuality, 0);
  // Ownership is taken before the result is checked, so a buffer left by a failed call is freed
  // too.
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(out, tjFree);
  if (result != 0 || !out) return std::nullopt;
  return Encoded(out, out + size);
}

}  // namespace plavo_lib::capture::encoders
