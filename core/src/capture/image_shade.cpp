#include <cstddef>

#include "capture/image_ops.h"

namespace plavo_lib::capture {
namespace {

// x * y / 255, rounded to the nearest, as cairo's pixman rounds it.
inline std::uint32_t mul_255(std::uint32_t x, std::uint32_t y) {
  const std::uint32_t t = x * y + 0x80;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

Pixels shaded_argb32(const RgbaImage& image, std::uint8_t alpha) {
  const std::size_t count = std::size_t{image.width} * image.height;
  Pixels out(count * 4);
  const std::uint32_t keep = 255u - alpha;
  const std::uint8_t* in = image.pixels.data();
  auto* words = reinterpret_cast<std::uint32_t*>(out.data());
  for (std::size_t i = 0; i < count; ++i, in += 4) {
    const std::uint32_t a = in[3];
    // Premultiplied, then black of `alpha` over it.
    const std::uint32_t r = mul_255(mul_255(in[0], a), keep);
    const std::uint32_t g = mul_255(mul_255(in[1], a), keep);
    const std::uint32_t b = mul_255(mul_255(in[2], a), keep);
    const std::uint32_t over = alpha + mul_255(a, keep);
    words[i] = over << 24 | r << 16 | g << 8 | b;
  }
  return out;
}

}  // namespace plavo_lib::capture
