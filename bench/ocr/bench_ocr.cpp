// The QR search over a full screen against its grey conversion alone. Text recognition is
// measured with the core's roads (bench/core).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "capture/image.h"
#include "ocr/qr.h"
#include "ocr/qr_detector.h"

namespace {

using plavo_lib::capture::RgbaImage;

// Medians of two pieces of work run in turns, so that a change in the machine's load falls on both.
std::pair<double, double> median_ms(int runs, const std::function<void()>& first, const std::function<void()>& second) {
  std::vector<double> a, b;
  auto time = [](const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  for (int i = 0; i < runs; ++i) {
    a.push_back(time(first));
    b.push_back(time(second));
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return {a[a.size() / 2], b[b.size() / 2]};
}

}  // namespace

int main() {
  using namespace plavo_lib::ocr;
  const RgbaImage screen{1920, 1080, plavo_lib::capture::Pixels(std::size_t{1920} * 1080 * 4, 255)};
  const auto [search, grey] = median_ms(
      9, [&] { (void)find_qr_grids(prepare_qr_image(1920, 1080, screen.pixels)); },
      [&] { (void)prepare_qr_image(1920, 1080, screen.pixels); });
  std::printf("ocr_qr_search_1920x1080: %.1f ms (ratio %.2f vs grey_conversion_alone)\n", search, search / grey);
  return 0;
}
