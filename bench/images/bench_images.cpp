/*
 * Decodes DATA_DIR/frame.png once and hands that image to the PNG, JPEG and crop cases, while the
 * decode and resize cases read files of their own from the same directory. Each case takes the
 * median of several in-process calls and prints it beside a reference. That reference is a shell
 * run of ImageMagick, a plain memcpy or, for PNG, the libpng encoder in bench_png.cpp. An
 * ImageMagick run also contains process start and file reading, which the JPEG and resize cases
 * subtract with a second run and the decode case keeps.
 */
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>

#include "bench_png.h"
#include "bench_timing.h"
#include "capture/image_ops.h"

// bench_images DATA_DIR [--explore]: the figures of the image helpers on the inputs that
// make_inputs.sh wrote into DATA_DIR. References run in the same process or from it.
namespace {

using namespace plavo_lib::capture;

// Milliseconds of one ImageMagick run of `arguments`, the median of `runs`.
double convert_ms(int runs, const std::string& arguments) {
  const std::string command = "convert " + arguments + " >/dev/null 2>&1";
  return bench::median_ms(runs, [&] {
    // The time of a failed run still enters the median, so after this message the printed
    // reference doesn't stand for the intended work.
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  });
}

void jpeg_encode(const Image& frame, const std::string& dir) {
  const double ours = bench::median_ms(7, [&] { (void)encode_image(frame, true); });
  const std::string raw = "-size 3840x2160 -depth 8 rgba:" + dir + "/frame.rgba";
  const double with = convert_ms(3, raw + " -quality 90 jpg:/dev/null");
  // Starts the same program and reads the same raw file but writes it back raw, so the difference
  // to the run above leaves about the JPEG encoding alone.
  const double without = convert_ms(3, raw + " rgba:/dev/null");
  // Noise can make the difference zero or negative (50 ms with, 52 without), and the floor of 0.01
  // keeps the ratio's divisor positive.
  bench::figure("jpeg_encode_3840x2160", ours, "ms", std::max(with - without, 0.01),
                "ImageMagick JPEG quality 90 (its reading subtracted)");
}

void decode_each_format(const std::string& dir) {
  for (const char* format : {"png", "jpg", "gif", "tif", "webp", "bmp"}) {
    const std::string path = dir + "/frame." + format;
    // Read before the clock starts, so our time holds no file access, unlike the reference.
    const auto bytes = bench::read_file(path);
    const double ours = bench::median_ms(5, [&] { (void)decode_image(bytes).value(); });
    const double reference = convert_ms(3, path + " rgba:/dev/null");
    const std::string name = std::string("decode_") + format + "_3840x2160";
    bench::figure(name.c_str(), ours, "ms", reference, "ImageMagick convert to raw, whole run");
  }
}

void resize(const std::string& dir) {
  auto source = decode_image(bench::read_file(dir + "/frame_2880.png"));
  if (!source) return;
  const double ours = bench::median_ms(5, [&] { (void)resize_image(*source, 1440, 900).value(); });
  const std::string raw = "-size 2880x1800 -depth 8 rgba:" + dir + "/frame_2880.rgba";
  // The ! makes ImageMagick take 1440x900 as the exact size, not as a box to fit the image into.
  const double with = convert_ms(3, raw + " -filter Lanczos -resize 1440x900! rgba:/dev/null");
  const double without = convert_ms(3, raw + " rgba:/dev/null");
  bench::figure("lanczos3_resize_2880x1800_to_1440x900", ours, "ms", std::max(with - without, 0.01),
                "ImageMagick -filter Lanczos -resize");
}

void crop(const Image& frame) {
  // The offsets centre the cut in a 3840x2160 frame: (3840 - 1920) / 2 = 960 and (2160 - 1080) / 2
  // = 540.
  const double ours = bench::median_ms(15, [&] { (void)crop_image(frame, 960, 540, 1920, 1080).value(); });
  std::vector<std::uint8_t> copy(std::size_t{1920} * 1080 * 4);
  const double reference = bench::median_ms(15, [&] {
    // Copies 1920 * 1080 * 4 = 8,294,400 contiguous bytes from the start of the frame, which must
    // hold at least that many.
    std::memcpy(copy.data(), frame->pixels.data(), copy.size());
    // Orders memory for the compiler only and emits no CPU instruction, so it adds nothing to the
    // copy's time.
    std::atomic_signal_fence(std::memory_order_seq_cst);
  });
  bench::figure("crop_1920x1080_from_3840x2160", ours, "ms", reference, "one memcpy of the result's size");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DATA_DIR [--explore]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  // Recognised only directly after DATA_DIR; other arguments are ignored without a message.
  const bool explore = argc > 2 && std::string_view(argv[2]) == "--explore";
  auto frame = decode_image(bench::read_file(dir + "/frame.png"));
  if (!frame) {
    std::fprintf(stderr, "cannot read %s/frame.png\n", dir.c_str());
    return 1;
  }
  bench::png_encode(*frame, explore);
  jpeg_encode(*frame, dir);
  decode_each_format(dir);
  resize(dir);
  crop(*frame);
  return 0;
}
