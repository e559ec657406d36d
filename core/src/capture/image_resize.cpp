#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>

#include "capture/image_limits.h"
#include "capture/image_ops.h"

namespace plavo_lib::capture {
namespace {

// pixman's 16.16 fixed-point coordinates hold sides up to this many pixels.
constexpr std::uint64_t kMaxSide = 32767;
constexpr int kSubsampleBits = 4;
constexpr std::uint32_t kRowsPerThread = 64;

struct ImageUnref {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, ImageUnref>;

// Premultiplied RGBA8 in memory order, which pixman names a8b8g8r8 on little-endian machines.
struct Bitmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t* data = nullptr;
};

PixmanImage wrap(const Bitmap& bitmap) {
  return PixmanImage(pixman_image_create_bits_no_clear(PIXMAN_a8b8g8r8, static_cast<int>(bitmap.width),
                                                       static_cast<int>(bitmap.height),
                                                       reinterpret_cast<std::uint32_t*>(bitmap.data),
                                                       static_cast<int>(bitmap.width * 4)));
}

// A Lanczos3 filter along one axis: stretched over the source pixels that one target pixel
// covers when shrinking, a plain Lanczos3 interpolation when growing; the other axis is copied.
struct AxisFilter {
  pixman_fixed_t scale;
  pixman_kernel_t reconstruct;
  pixman_kernel_t sample;
  int bits;
};

AxisFilter lanczos(std::uint32_t from, std::uint32_t to) {
  const double ratio = double(from) / double(to);
  if (ratio > 1) return {pixman_double_to_fixed(ratio), PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_LANCZOS3, kSubsampleBits};
  return {pixman_fixed_1, PIXMAN_KERNEL_LANCZOS3, PIXMAN_KERNEL_IMPULSE, kSubsampleBits};
}

constexpr AxisFilter kCopy{pixman_fixed_1, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_IMPULSE, 0};

// Fills rows [first, last) of `to` from `from`; every call has its own pixman images.
bool resample_rows(const Bitmap& from, const Bitmap& to, bool horizontal, std::uint32_t first, std::uint32_t last) {
  PixmanImage source = wrap(from);
  PixmanImage target = wrap(to);
  if (!source || !target) return false;
  const AxisFilter fx = horizontal ? lanczos(from.width, to.width) : kCopy;
  const AxisFilter fy = horizontal ? kCopy : lanczos(from.height, to.height);

  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(from.width) / to.width),
                              pixman_double_to_fixed(double(from.height) / to.height));
  if (!pixman_image_set_transform(source.get(), &transform)) return false;
  int count = 0;
  std::unique_ptr<pixman_fixed_t, void (*)(void*)> params(
      pixman_filter_create_separable_convolution(&count, fx.scale, fy.scale, fx.reconstruct, fy.reconstruct,
                                                 fx.sample, fy.sample, fx.bits, fy.bits),
      std::free);
  if (!params || !pixman_image_set_filter(source.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params.get(), count))
    return false;
  pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
  pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, target.get(), 0, static_cast<std::int32_t>(first), 0,
                           0, 0, static_cast<std::int32_t>(first), static_cast<std::int32_t>(to.width),
                           static_cast<std::int32_t>(last - first));
  return true;
}

bool resample(const Bitmap& from, const Bitmap& to, bool horizontal) {
  const std::uint32_t threads =
      std::clamp<std::uint32_t>(to.height / kRowsPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::jthread> workers;
  std::vector<char> ok(threads, 0);
  for (std::uint32_t t = 0; t < threads; ++t) {
    const std::uint32_t first = std::uint32_t(std::uint64_t(to.height) * t / threads);
    const std::uint32_t last = std::uint32_t(std::uint64_t(to.height) * (t + 1) / threads);
    auto job = [&, t, first, last] { ok[t] = resample_rows(from, to, horizontal, first, last); };
    if (t + 1 == threads) job();
    else workers.emplace_back(job);
  }
  workers.clear();
  return std::all_of(ok.begin(), ok.end(), [](char v) { return v != 0; });
}

void premultiply(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * a + 127) / 255);
  }
}

void unpremultiply(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c)
      pixels[i + c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (pixels[i + c] * 255u + a / 2) / a));
  }
}

}  // namespace

std::expected<Image, ImageError> resize_image(const Image& image, std::uint64_t width, std::uint64_t height) {
  if (!image || width > 0xFFFFFFFFull || height > 0xFFFFFFFFull) return std::unexpected(ImageError::Graphics);
  if (!fits_image_limit(width, height) || width > kMaxSide || height > kMaxSide || image->width > kMaxSide ||
      image->height > kMaxSide || image->width == 0 || image->height == 0)
    return std::unexpected(ImageError::Graphics);
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  try {
    std::vector<std::uint8_t> source = image->pixels;
    premultiply(source);
    std::vector<std::uint8_t> between(std::size_t{w} * image->height * 4);
    std::vector<std::uint8_t> target(std::size_t{w} * h * 4);
    const Bitmap from{image->width, image->height, source.data()};
    const Bitmap middle{w, image->height, between.data()};
    const Bitmap to{w, h, target.data()};
    if (!resample(from, middle, true) || !resample(middle, to, false)) return std::unexpected(ImageError::Graphics);
    unpremultiply(target);
    return make_image(w, h, std::move(target));
  } catch (const std::bad_alloc&) {
    return std::unexpected(ImageError::Graphics);
  } catch (const std::system_error&) {
    return std::unexpected(ImageError::Graphics);
  }
}

}  // namespace plavo_lib::capture
