// Saving a 4K capture end to end (photo test, encoding, choosing a free name, writing) against
// encoding the same image alone, which is the floor saving cannot go below.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "capture/image_ops.h"
#include "output/photo_test.h"
#include "output/save.h"

namespace {

using plavo_lib::capture::Image;

// Window-like content: a desktop colour, panels, title bars and rows of "text" strokes.
Image screen_like(std::uint32_t width, std::uint32_t height) {
  plavo_lib::capture::Pixels px(std::size_t{width} * height * 4, 0);
  // The fixed seed yields the same sequence, and so the same picture, on every run.
  std::mt19937 random(1);
  auto next = [&](std::uint32_t below) { return static_cast<std::uint32_t>(random() % below); };
  // Splits 0xRRGGBB into bytes in RGBA order: 0x2d4f6e becomes 2d, 4f, 6e and an opaque 255.
  auto put = [&](std::uint32_t x, std::uint32_t y, std::uint32_t rgb) {
    auto* p = &px[(std::size_t{y} * width + x) * 4];
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
    p[3] = 255;
  };
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) put(x, y, 0x2d4f6e);
  // Later windows are painted over earlier ones where they overlap.
  for (int w = 0; w < 6; ++w) {
    const std::uint32_t x0 = next(width / 2), y0 = next(height / 2);
    // Windows are cut at the image's edge: x0 = 1919 with a width of 800 + 1199 would end at 3918
    // and stops at 3840. Without this, put would write beyond the row or the buffer.
    const std::uint32_t x1 = std::min(width, x0 + 800 + next(1200)), y1 = std::min(height, y0 + 500 + next(900));
    for (std::uint32_t y = y0; y < y1; ++y)
      for (std::uint32_t x = x0; x < x1; ++x) {
        const bool title = y < y0 + 40;
        // Below the 40 px title bar, each 28 px line has 14 px of strokes and 14 px of gap, and
        // each 400 px column ends with 60 px left blank. Row 60 of a window gives 60 % 28 = 4 and
        // carries strokes; row 70 gives 14 and is gap. The middle term darkens 4 of 11 diagonal
        // phases.
        const bool text = !title && (y - y0) % 28 < 14 && (x * 7 + y * 3) % 11 < 4 && (x - x0) % 400 < 340;
        put(x, y, title ? 0x3c3c3c : text ? 0x202020 : 0xf6f6f6);
      }
  }
  return plavo_lib::capture::make_image(width, height, std::move(px));
}

// Takes the element at size / 2 after sorting, so `runs` must be at least 1; the 9 used here give
// the fifth value.
double median_ms(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  const Image image = screen_like(3840, 2160);
  char pattern[] = "/tmp/plavo-bench-output-XXXXXX";
  // mkdtemp writes the final name over the X's, which is why `pattern` is a writable array and not
  // a pointer to a literal.
  const std::filesystem::path folder = mkdtemp(pattern);
  plavo_lib::settings::Settings settings;
  settings.save_folder = folder;
  constexpr int kRuns = 9;

  // Set inside the timed lambdas and read once at the end, so a single failed run discards all
  // figures.
  bool failed = false;
  const double save = median_ms(kRuns, [&] {
    auto path = plavo_lib::output::save_shot(image, 1.0, settings);
    // The saved file must be a PNG, because the time is divided by that of a PNG encoding below.
    // Files of earlier rounds stay in the folder until all rounds are over.
    if (!path || path->extension() != ".png") failed = true;
  });
  const double encode = median_ms(kRuns, [&] {
    if (!plavo_lib::capture::encode_image(image, false)) failed = true;
  });
  const double photo = median_ms(kRuns, [&] {
    // The synthetic screen must not count as a photo; a positive answer makes the whole benchmark
    // fail.
    if (plavo_lib::output::looks_photographic(*image)) failed = true;
  });
  // Comes before the failure check so that both exits leave no folder behind.
  std::filesystem::remove_all(folder);
  if (failed) {
    std::fprintf(stderr, "bench_output: saving or encoding failed\n");
    return 1;
  }
  std::printf("save_shot 4K screen: %.1f ms (ratio %.2f vs encode_image PNG)\n", save, save / encode);
  std::printf("looks_photographic 4K screen: %.2f ms (ratio %.3f vs encode_image PNG)\n", photo, photo / encode);
  return 0;
}
