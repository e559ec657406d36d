/*
 * Resizes an RGBA image in one-axis passes over premultiplied BGRA planes. resize_image checks the
 * sizes, converts with premultiplied, sends each axis through resample_axis and converts back with
 * straight. resample splits a pass into tiles that threads take from a shared counter, and
 * resample_tile has pixman compute one of them. The threads share the source plane and the kernel
 * read-only and write disjoint parts of the target, so the pixels need no lock.
 */
#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "capture/image_limits.h"
#include "capture/image_ops.h"

// Lanczos3 resampling with pixman's separable convolution, one axis per pass. pixman works in
// 16.16 fixed point, so each pass runs over tiles whose coordinates stay small: a tile of the
// target and the window of source pixels its kernels reach, with its own offset.
namespace plavo_lib::capture {
namespace {

constexpr std::uint32_t kTileAlong = 256;   // target pixels along the resampled axis
constexpr std::uint32_t kTileAcross = 64;   // lines across it
// At this ratio the margin is 3 * 1024 + 2 = 3074 source pixels, which still leaves tiles of
// (16384 - 6148) / 1024, so 9 target pixels.
constexpr double kMaxRatio = 1024;          // shrinking further takes several passes
constexpr double kLobes = 3;

// Drops the pixman header only; the pixels it points to belong to a Plane.
struct ImageUnref {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, ImageUnref>;

// Premultiplied BGRA8 in memory order, pixman's a8r8g8b8 on little-endian machines: its
// convolution clamps negative lobes for this format (a8b8g8r8 wraps them around to white).
struct Plane {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Pixels pixels;
  // Widened before multiplying, so that a long row cannot wrap in 32 bits.
  std::size_t stride() const { return std::size_t{width} * 4; }
};

// Lays a pixman header over part of a plane without copying, so the plane must outlive it. The
// stride is the whole plane's row length even when the tile is narrower. The result is null when
// pixman fails.
PixmanImage wrap(std::uint8_t* data, std::size_t width, std::size_t height, std::size_t stride) {
  return PixmanImage(pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, static_cast<int>(width),
                                                       static_cast<int>(height),
                                                       reinterpret_cast<std::uint32_t*>(data),
                                                       static_cast<int>(stride)));
}

using Params = std::unique_ptr<pixman_fixed_t, void (*)(void*)>;

// Shrinking stretches the kernel over `ratio` source pixels; growing interpolates with it.
// The axis across is copied by a one-tap box.
Params axis_filter(bool horizontal, double ratio, int& count) {
  const bool shrink = ratio > 1;
  const pixman_fixed_t scale = shrink ? pixman_double_to_fixed(ratio) : pixman_fixed_1;
  const pixman_kernel_t reconstruct = shrink ? PIXMAN_KERNEL_IMPULSE : PIXMAN_KERNEL_LANCZOS3;
  const pixman_kernel_t sample = shrink ? PIXMAN_KERNEL_LANCZOS3 : PIXMAN_KERNEL_IMPULSE;
  // The kernel is stored once per subpixel phase, 2^bits times. Past a ratio of 16 it spans about
  // a hundred source pixels or more and changes little between phases, so 16 phases do instead of
  // 256 and the table stays small.
  const int bits = ratio > 16 ? 4 : 8;
  pixman_fixed_t* params =
      horizontal ? pixman_filter_create_separable_convolution(&count, scale, pixman_fixed_1, reconstruct,
                                                              PIXMAN_KERNEL_BOX, sample, PIXMAN_KERNEL_IMPULSE,
                                                              bits, 0)
                 : pixman_filter_create_separable_convolution(&count, pixman_fixed_1, scale, PIXMAN_KERNEL_BOX,
                                                              reconstruct, PIXMAN_KERNEL_IMPULSE, sample, 0, bits);
  return Params(params, std::free);
}

// One pass as its threads share it. It holds references and a raw pointer, so resample's locals
// must outlive the threads.
struct Pass {
  const Plane& from;
  Plane& to;
  bool horizontal;
  double ratio;  // source pixels per target pixel along the axis
  std::uint32_t margin;
  // At most kTileAlong, less at large ratios to keep the source window near 16384 pixels: ratio
  // 100 has margin 302 and gets (16384 - 604) / 100, so 157.
  std::uint32_t tile_along;
  const pixman_fixed_t* params;
  int count;
};

// Fills target pixels a0 to a1 along the axis on lines o0 to o1, both ends exclusive. Halving 1000
// pixels has ratio 2 and margin 8: the tile 256 to 500 reads source pixels 504 to 1000, and its
// first pixel starts at offset 512 - 504 = 8.
bool resample_tile(const Pass& pass, std::uint32_t a0, std::uint32_t a1, std::uint32_t o0, std::uint32_t o1) {
  const std::uint32_t length = pass.horizontal ? pass.from.width : pass.from.height;
  // Clamped while still a double, because converting a negative double to unsigned is undefined.
  const auto lo = static_cast<std::uint32_t>(
      std::max(0.0, std::floor(a0 * pass.ratio) - pass.margin));
  const auto hi = static_cast<std::uint32_t>(
      std::min<double>(length, std::ceil(a1 * pass.ratio) + pass.margin));
  auto* from = const_cast<std::uint8_t*>(pass.from.pixels.data());  // pixman only reads a source
  const std::size_t across = o1 - o0;
  PixmanImage source =
      pass.horizontal
          ? wrap(from + o0 * pass.from.stride() + std::size_t{lo} * 4, hi - lo, across, pass.from.stride())
          : wrap(from + std::size_t{lo} * pass.from.stride() + o0 * 4, across, hi - lo, pass.from.stride());
  std::uint8_t* to = pass.to.pixels.data();
  PixmanImage target =
      pass.horizontal ? wrap(to + o0 * pass.to.stride() + std::size_t{a0} * 4, a1 - a0, across, pass.to.stride())
                      : wrap(to + std::size_t{a0} * pass.to.stride() + o0 * 4, across, a1 - a0, pass.to.stride());
  if (!source || !target) return false;

  pixman_transform_t transform;
  pixman_transform_init_identity(&transform);
  const int axis = pass.horizontal ? 0 : 1;
  // In 16.16 the ratio is off by less than 1/65536, which adds up to less than 1/256 of a source
  // pixel over 256 target pixels. The fresh offset per tile keeps this from growing across the
  // image.
  transform.matrix[axis][axis] = pixman_double_to_fixed(pass.ratio);
  transform.matrix[axis][2] = pixman_double_to_fixed(a0 * pass.ratio - lo);
  if (!pixman_image_set_transform(source.get(), &transform) ||
      !pixman_image_set_filter(source.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, pass.params, pass.count))
    return false;
  // At the image's borders the kernel reaches past the window; repeating the edge pixel keeps
  // transparency from bleeding in there.
  pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
  const auto width = static_cast<std::int32_t>(pass.horizontal ? a1 - a0 : across);
  const auto height = static_cast<std::int32_t>(pass.horizontal ? across : a1 - a0);
  pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, target.get(), 0, 0, 0, 0, 0, 0, width, height);
  return true;
}

// Resamples `from` along one axis to `length` pixels, keeping the other axis.
std::optional<Plane> resample(const Plane& from, bool horizontal, std::uint32_t length) {
  const std::uint32_t old_length = horizontal ? from.width : from.height;
  const std::uint32_t across = horizontal ? from.height : from.width;
  const double ratio = double(old_length) / length;
  Plane to{horizontal ? length : from.width, horizontal ? from.height : length, {}};
  to.pixels.resize(to.stride() * to.height);

  int count = 0;
  Params params = axis_filter(horizontal, ratio, count);
  if (!params) return std::nullopt;
  // The kernel's reach to each side, plus two pixels of slack for rounding: 5 when growing, 8 at
  // ratio 2.
  const auto margin = static_cast<std::uint32_t>(std::ceil(kLobes * std::max(ratio, 1.0))) + 2;
  // A source window stays far inside pixman's coordinate range.
  const auto along = static_cast<std::uint32_t>(
      std::clamp((16384.0 - 2.0 * margin) / std::max(ratio, 1.0), 1.0, double(kTileAlong)));
  const Pass pass{from, to, horizontal, ratio, margin, along, params.get(), count};

  const std::uint32_t tiles_along = (length + along - 1) / along;
  const std::uint32_t tiles_across = (across + kTileAcross - 1) / kTileAcross;
  const std::uint64_t tiles = std::uint64_t{tiles_along} * tiles_across;
  // Each index is handed out once, so no two threads write the same tile.
  std::atomic<std::uint64_t> next{0};
  std::atomic<bool> ok{true};
  auto work = [&] {
    for (std::uint64_t t = next++; t < tiles && ok; t = next++) {
      // Tiles are numbered along the axis first: with 2 tiles along, index 5 is tile 1 of row 2.
      const auto a = static_cast<std::uint32_t>(t % tiles_along), o = static_cast<std::uint32_t>(t / tiles_along);
      if (!resample_tile(pass, a * along, std::min(length, (a + 1) * along), o * kTileAcross,
                         std::min(across, (o + 1) * kTileAcross)))
        ok = false;
    }
  };
  // No more threads than tiles, and at least one, since hardware_concurrency may return 0.
  const auto threads =
      static_cast<unsigned>(std::clamp<std::uint64_t>(tiles, 1, std::max(1u, std::thread::hardware_concurrency())));
  {
    // Leaving this scope joins the workers, also when starting one throws. Only then may ok be
    // read and the target be returned.
    std::vector<std::jthread> workers;
    for (unsigned w = 1; w < threads; ++w) workers.emplace_back(work);
    work();
  }
  if (!ok) return std::nullopt;
  return to;
}

// Resamples one axis in as many passes as shrinking by more than kMaxRatio takes.
std::optional<Plane> resample_axis(Plane plane, bool horizontal, std::uint32_t length) {
  for (;;) {
    const std::uint32_t current = horizontal ? plane.width : plane.height;
    if (current == length) return plane;
    // Rounding up keeps the step from falling below length: 3000000 to 2000 goes through 2930
    // first.
    const std::uint32_t step =
        current / double(length) > kMaxRatio ? std::uint32_t(std::ceil(current / kMaxRatio)) : length;
    auto next = resample(plane, horizontal, step);
    if (!next) return std::nullopt;
    plane = *std::move(next);
  }
}

// RGBA to premultiplied BGRA.
Plane premultiplied(const RgbaImage& image) {
  Plane plane{image.width, image.height, image.pixels};
  auto& pixels = plane.pixels;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    // Weighting colour by alpha keeps the hidden colour of transparent pixels out of their
    // neighbours. Colour 200 at alpha 128 becomes 100, and straight turns that into 199.
    const unsigned a = pixels[i + 3];
    std::swap(pixels[i], pixels[i + 2]);
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * a + 127) / 255);
  }
  return plane;
}

// Premultiplied BGRA back to RGBA.
Image straight(Plane plane) {
  auto& pixels = plane.pixels;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    std::swap(pixels[i], pixels[i + 2]);
    if (a == 255) continue;
    // Alpha 0 has no colour to recover. The kernel's negative lobes can leave a colour above its
    // alpha, hence the cap at 255.
    for (int c = 0; c < 3; ++c)
      pixels[i + c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (pixels[i + c] * 255u + a / 2) / a));
  }
  return make_image(plane.width, plane.height, std::move(pixels));
}

}  // namespace

std::expected<Image, ImageError> resize_image(const Image& image, std::uint64_t width, std::uint64_t height) {
  // With all sides within 32 bits, the products of two sides below fit in 64.
  if (!image || width > 0xFFFFFFFFull || height > 0xFFFFFFFFull) return std::unexpected(ImageError::Graphics);
  if (image->width == 0 || image->height == 0 || !fits_image_limit(width, height))
    return std::unexpected(ImageError::Graphics);
  // The axis whose pass leaves the smaller image in between goes first.
  const bool horizontal_first = width * image->height <= std::uint64_t{image->width} * height;
  // Pixels held between the passes: for 4000x1000 to 1000x2000, horizontal first leaves 1 million,
  // vertical first 8 million.
  const std::uint64_t between = horizontal_first ? width * image->height : std::uint64_t{image->width} * height;
  if (between > kMaxImageBytes / 4) return std::unexpected(ImageError::Graphics);
  try {
    std::optional<Plane> plane = premultiplied(*image);
    for (const bool horizontal : {horizontal_first, !horizontal_first}) {
      plane = resample_axis(*std::move(plane), horizontal, static_cast<std::uint32_t>(horizontal ? width : height));
      if (!plane) return std::unexpected(ImageError::Graphics);
    }
    return straight(*std::move(plane));
  } catch (const std::bad_alloc&) {
    return std::unexpected(ImageError::Graphics);
  } catch (const std::system_error&) {
    // Thrown when a worker thread cannot be started.
    return std::unexpected(ImageError::Graphics);
  }
}

}  // namespace plavo_lib::capture
