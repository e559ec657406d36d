// Capture of the largest display to RGBA, through shared memory and through GetImage, against
// a bare GetImage of the same area on a connection of its own; and the peak memory of one capture.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "platform/x11_capture_source.h"

namespace {

using namespace plavo_lib::capture;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 21;

double ms_of(auto&& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> times) {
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
  const DisplayInfo big =
      *std::ranges::max_element(*displays, {}, [](const DisplayInfo& d) { return std::uint64_t{d.width} * d.height; });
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
  bool bare_failed = false;
  auto bare_get_image = [&] {
    void* reply =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(big.x),
                                          static_cast<std::int16_t>(big.y), static_cast<std::uint16_t>(big.width),
                                          static_cast<std::uint16_t>(big.height), ~0u),
                            nullptr);
    bare_failed |= reply == nullptr;
    std::free(reply);
  };
  plavo_lib::platform::X11CaptureSource remote({.use_shm = false});
  // The three take turns, so that a busy machine slows them alike.
  std::vector<double> bare_times, shm_times, plain_times;
  for (int i = 0; i < kRounds; ++i) {
    bare_times.push_back(ms_of(bare_get_image));
    shm_times.push_back(ms_of([&] { (void)capture_display_by_id(big.id); }));
    plain_times.push_back(ms_of([&] { (void)capture_display_by_id(big.id, remote); }));
  }
  xcb_disconnect(c);
  if (bare_failed) {
    std::fprintf(stderr, "bench_capture: the reference GetImage failed\n");
    return 1;
  }
  const double bare = median(bare_times), shm = median(shm_times), plain = median(plain_times);

  std::printf("capture_%ux%u_rgba_shm: %.2f ms (ratio %.2f vs bare xcb_get_image %.2f ms)\n", big.width, big.height,
              shm, shm / bare, bare);
  std::printf("capture_%ux%u_rgba_getimage: %.2f ms (ratio %.2f vs bare xcb_get_image %.2f ms)\n", big.width,
              big.height, plain, plain / bare, bare);
  return 0;
}
