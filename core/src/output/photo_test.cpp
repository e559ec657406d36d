/*
 * Judges whether an image is photographic by the share of distinct colours in an even sample of
 * its pixels.
 */
#include "output/photo_test.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plavo_lib::output {

bool looks_photographic(const capture::RgbaImage& image) {
  constexpr std::uint64_t kMaxSamples = 160000;
  const std::uint64_t n = std::uint64_t{image.width} * image.height;
  if (n == 0 || image.pixels.size() < n * 4) return false;
  // Rounded up to keep within the limit: 1920×1080 has 2073600 pixels, so the step is 13 and
  // 159508 are sampled.
  const std::uint64_t step = std::max<std::uint64_t>(1, (n + kMaxSamples - 1) / kMaxSamples);

  std::vector<std::uint32_t> samples;
  samples.reserve(static_cast<std::size_t>((n + step - 1) / step));
  for (std::uint64_t i = 0; i < n; i += step) {
    std::uint32_t value;
    std::memcpy(&value, image.pixels.data() + i * 4, 4);
    samples.push_back(value);
  }
  const std::size_t taken = samples.size();
  // std::unique drops only neighbouring duplicates, hence the sort.
  std::sort(samples.begin(), samples.end());
  const auto distinct = static_cast<std::size_t>(std::unique(samples.begin(), samples.end()) - samples.begin());
  // distinct / taken > 0.2, in whole numbers.
  return distinct * 5 > taken;
}

}  // namespace plavo_lib::output
