/*
 * Times the capture code's PNG encoder against a libpng encoder defined here, on the same pixels
 * and in the same process. png_encode keeps the last output of both, compares their sizes, decodes
 * ours again to check the pixels, and then repeats the timing with one thread. Every speedup is
 * based on the one libpng time measured at the start. With explore set, it goes on to vary the
 * thread count and then level, strategy and filter, where libpng also decodes each result to show
 * what a setting costs the reader.
 */
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "bench_png.h"
#include "bench_timing.h"
#include "capture/image_ops.h"
#include "capture/png_settings.h"

namespace bench {
namespace {

using plavo_lib::capture::Encoded;
using plavo_lib::capture::RgbaImage;

// Encodes in memory and sets neither compression level nor row filter, so libpng's own defaults
// apply.
Encoded libpng_default(const RgbaImage& image) {
  Encoded out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        // The callback is a plain function pointer and can't capture, so it reaches `out` through
        // the pointer registered with it. libpng delivers the file in pieces, which are appended
        // in order.
        auto* o = static_cast<Encoded*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + size);
      },
      nullptr);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows go out top to bottom, between the info and end calls. Row y starts at byte y * width * 4,
  // so at width 3840 row 1 starts at 15360; the multiplication is done in size_t so that it can't
  // wrap at 32 bits.
  for (std::uint32_t y = 0; y < image.height; ++y)
    png_write_row(png, image.pixels.data() + std::size_t{y} * image.width * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// What a page's PNG decoder (libpng) spends on `png`, to RGBA8.
double libpng_decode_ms(const Encoded& png) {
  return median_ms(3, [&] {
    png_image image{};
    // libpng checks this field and refuses the image if it isn't set before the read begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return;
    // Must come after the begin call, which fills in size and format from the header, and before
    // PNG_IMAGE_SIZE, which uses the format: 3840x2160 in RGBA gives 33,177,600 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. This call also releases what the begin call
    // allocated.
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
  });
}

}  // namespace

void png_encode(const plavo_lib::capture::Image& frame, bool explore) {
  using namespace plavo_lib::capture;
  Encoded reference, ours;
  const double libpng_ms = median_ms(3, [&] { reference = libpng_default(*frame); });
  const double ours_ms = median_ms(9, [&] { ours = *encode_image(frame, false); });
  // PNG is lossless, so the decoded pixels must match exactly. The check runs outside the timed
  // calls, and a mismatch is printed without stopping the other figures.
  const bool same = decode_image(ours).value()->pixels == frame->pixels;
  figure("png_encode_3840x2160", ours_ms, "ms", libpng_ms, "libpng default");
  // Here higher is better, unlike in figure(): 600 ms against 100 ms is a speedup of 6.00 and a
  // ratio of 1.00, just on the target.
  std::printf("png_encode_speedup: %.2f x (ratio %.2f vs target 6)\n", libpng_ms / ours_ms, libpng_ms / ours_ms / 6);
  figure("png_size_3840x2160", double(ours.size()) / 1e6, "MB", double(reference.size()) / 1e6,
         "libpng default");
  if (!same) std::printf("png_round_trip: FAILED\n");
  // A copy of the standard settings, so that the thread limit is the only difference.
  encoders::PngSettings one_thread = encoders::kPngSettings;
  one_thread.max_threads = 1;
  const double single_ms = median_ms(5, [&] { (void)encoders::encode_png(*frame, one_thread); });
  figure("png_encode_3840x2160_one_thread", single_ms, "ms", libpng_ms, "libpng default");
  if (!explore) return;

  for (unsigned threads : {1u, 2u, 4u, 8u}) {
    encoders::PngSettings settings = encoders::kPngSettings;
    settings.max_threads = threads;
    const double ms = median_ms(5, [&] { (void)encoders::encode_png(*frame, settings); });
    std::printf("explore threads %u: %7.1f ms speedup %5.2f\n", threads, ms, libpng_ms / ms);
  }
  using encoders::PngFilter;
  // Indexed by the numeric value of PngFilter, so the order must follow that enum. "avg" keeps its
  // place although the loop below doesn't try it.
  const char* filter_names[] = {"none", "sub", "up", "avg", "paeth", "adaptive"};
  // 6 levels, 3 strategies and 5 filters make 90 combinations, each encoded three times and
  // decoded three times.
  for (int level : {0, 1, 2, 3, 4, 6})
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE})
      for (PngFilter filter : {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Paeth, PngFilter::Adaptive}) {
        encoders::PngSettings settings = encoders::kPngSettings;
        settings.level = level, settings.strategy = strategy, settings.filter = filter;
        Encoded out;
        const double ms = median_ms(3, [&] { out = *encoders::encode_png(*frame, settings); });
        std::printf("explore level %d strategy %d filter %-8s: %7.1f ms speedup %5.2f size ratio %.3f libpng decode %6.1f ms\n",
                    level, strategy, filter_names[int(filter)], ms, libpng_ms / ms,
                    double(out.size()) / double(reference.size()), libpng_decode_ms(out));
      }
}

}  // namespace bench
