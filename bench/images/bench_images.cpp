#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench_png.h"
#include "bench_timing.h"
#include "capture/image_ops.h"

// bench_images DATA_DIR [--explore]: the figures of the image helpers on the inputs that
// make_inputs.sh wrote into DATA_DIR.
int main(int argc, char** argv) {
  using namespace plavo_lib::capture;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DATA_DIR [--explore]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const bool explore = argc > 2 && std::string_view(argv[2]) == "--explore";
  auto frame = decode_image(bench::read_file(dir + "/frame.png"));
  if (!frame) {
    std::fprintf(stderr, "cannot read %s/frame.png\n", dir.c_str());
    return 1;
  }
  bench::png_encode(*frame, explore);
  return 0;
}
