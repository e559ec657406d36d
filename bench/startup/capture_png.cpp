// The reference for the shortcut timings: capturing every display and encoding each as PNG,
// without the program around it. Prints the median in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "capture/capture.h"
#include "capture/image_ops.h"

int main() {
  using Clock = std::chrono::steady_clock;
  std::vector<double> times;
  for (int round = 0; round < 9; ++round) {
    const auto start = Clock::now();
    auto displays = plavo_lib::capture::capture_all_displays();
    if (!displays) {
      std::fprintf(stderr, "bench_startup_capture: %s\n", plavo_lib::capture::capture_error_text(displays.error()).c_str());
      return 1;
    }
    for (const auto& d : *displays)
      if (auto png = plavo_lib::capture::encode_image(d.image, false); !png) {
        std::fprintf(stderr, "bench_startup_capture: %s\n", plavo_lib::capture::image_error_to_string(png.error()).c_str());
        return 1;
      }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::ranges::sort(times);
  std::printf("%.1f\n", times[times.size() / 2]);
  return 0;
}
