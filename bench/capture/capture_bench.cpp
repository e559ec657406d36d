// Capture of the largest display to RGBA, through shared memory and through GetImage, against
// a bare GetImage of the same area on a connection of its own; and the peak memory of one capture.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "capture/capture.h"
#include "platform/x11_capture_source.h"

namespace {

using namespace plavo_lib::capture;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 15;

template <typename F>
double median_ms(F&& run) {
  run();  // warm up
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) {
    const auto start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::ranges::sort(times);
  return times[times.size() / 2];
}

long status_kb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::string(key).size(), nullptr, 10);
  }
  return -1;
}

}  // namespace

int main() {
  // The first capture, in a fresh process, shows how much memory a capture needs at its peak.
  auto displays = default_capture_source().displays();
  if (!displays || displays->empty()) {
    std::fprintf(stderr, "bench_capture: no display\n");
    return 1;
  }
  const DisplayInfo big = *std::ranges::max_element(
      *displays, {}, [](const DisplayInfo& d) { return std::uint64_t{d.width} * d.height; });
  const double image_mb = double(big.width) * big.height * 4 / (1024.0 * 1024.0);
  {
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
    const long before = status_kb("VmRSS:");
    auto first = capture_display_by_id(big.id);
    const long peak = status_kb("VmHWM:");
    if (!first) {
      std::fprintf(stderr, "bench_capture: %s\n", capture_error_text(first.error()).c_str());
      return 1;
    }
    const double copies = (peak - before) / 1024.0 / image_mb;
    std::printf("capture_%ux%u_peak_memory: %.1f MiB (ratio %.2f vs one RGBA image of %.1f MiB)\n", big.width,
                big.height, (peak - before) / 1024.0, copies, image_mb);
  }

  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const double bare = median_ms([&] {
    std::free(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(big.x),
                      static_cast<std::int16_t>(big.y), static_cast<std::uint16_t>(big.width),
                      static_cast<std::uint16_t>(big.height), ~0u),
        nullptr));
  });
  xcb_disconnect(c);

  const double shm = median_ms([&] { (void)capture_display_by_id(big.id); });
  plavo_lib::platform::X11CaptureSource remote({.use_shm = false});
  const double plain = median_ms([&] { (void)capture_display_by_id(big.id, remote); });

  std::printf("capture_%ux%u_rgba_shm: %.2f ms (ratio %.2f vs bare xcb_get_image %.2f ms)\n", big.width, big.height,
              shm, shm / bare, bare);
  std::printf("capture_%ux%u_rgba_getimage: %.2f ms (ratio %.2f vs bare xcb_get_image %.2f ms)\n", big.width,
              big.height, plain, plain / bare, bare);
  return 0;
}
