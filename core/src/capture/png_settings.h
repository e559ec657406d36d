#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "capture/image.h"
#include "capture/image_ops.h"

namespace plavo_lib::capture::encoders {

// The PNG filter type written before every row, or the per-row choice of the smallest sum.
enum class PngFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4, Adaptive = 5 };

struct PngSettings {
  int level;
  int strategy;
  PngFilter filter;
  std::uint32_t min_rows_per_strip;
  std::size_t min_strip_bytes;
  std::uint32_t max_strips;
  unsigned max_threads;
};

// Chosen by measuring screen content (bench/images --explore): run-length matching after the
// Paeth filter is several times faster than the usual level 6 search for a slightly larger file.
inline constexpr PngSettings kPngSettings{1, 3 /* Z_RLE */, PngFilter::Paeth, 16, 512 * 1024, 64, 64};

// For a frame that is only shown in a page and never written: undoing Paeth is what a page's
// decoder spends most on. On the 4K frame (bench/images --explore): 40 ms to encode and 58 ms
// for libpng to decode, against 44 + 160 ms above, for a file 18 % larger. In the page itself
// (WebKitGTK 2.50, 1920x1080): stored blocks took four times as long to decode as level 1, and
// filter None was no faster than Up on text and slower on photographs, for a file 57 % larger.
inline constexpr PngSettings kShownPngSettings{1, 0 /* Z_DEFAULT_STRATEGY */, PngFilter::Up, 16, 512 * 1024, 64, 64};

std::optional<Encoded> encode_png(const RgbaImage& image, const PngSettings& settings);

}  // namespace plavo_lib::capture::encoders
