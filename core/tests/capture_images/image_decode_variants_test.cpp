/*
 * Decodes each file of the seed corpus and compares it pixel by pixel with the raw RGBA bytes that
 * ImageMagick's `convert` command writes for it. The command has to be installed: if it is missing
 * or fails, its output is empty and the test fails on the size comparison.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "capture/image_ops.h"
#include "test_images.h"

// Every variant in the decoder's seed corpus (interlaced, 16-bit, palette, grey, progressive,
// compressed TIFFs, lossy WebP, BMP depths) must give the pixels ImageMagick reads from it.
namespace plavo_lib::capture {
namespace {

std::vector<std::uint8_t> imagemagick_rgba(const std::filesystem::path& file) {
  // `[0]` picks the first frame, and `-depth 8` brings 16-bit files down to the decoder's one byte
  // per channel.
  const std::string command = "convert '" + file.string() + "[0]' -depth 8 rgba:- 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::uint8_t> out;
  if (!pipe) return out;
  std::uint8_t buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.insert(out.end(), buffer, buffer + n);
  return out;
}

TEST(DecodeImage, EveryCorpusVariantMatchesImageMagick) {
  const std::filesystem::path corpus = std::filesystem::path(PLAVO_SOURCE_DIR) / "core/fuzz/corpus/decode_image";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::filesystem::path file = entry.path();
    SCOPED_TRACE(file.filename().string());
    ++files;
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto image = decode_image(bytes);
    ASSERT_TRUE(image.has_value());
    const std::vector<std::uint8_t> want = imagemagick_rgba(file);
    // Equal sizes are required before the loop below indexes both buffers with the same position.
    ASSERT_EQ(want.size(), (*image)->pixels.size());
    const std::string ext = file.extension().string();
    const int tolerance = ext == ".jpg" || ext == ".webp" || file.filename() == "jpeg.tif" ? 3 : 1;
    const auto& got = (*image)->pixels;
    for (std::size_t i = 0; i < got.size(); i += 4) {
      ASSERT_NEAR(got[i + 3], want[i + 3], 1) << "alpha of pixel " << i / 4;
      // Colour under zero alpha is invisible, and skipping it also keeps zero out of the division
      // by alpha below.
      if (want[i + 3] == 0) continue;
      // libtiff hands out premultiplied colours, which lose precision where alpha is small.
      const int slack = ext == ".tif" && want[i + 3] < 255 ? 1 + 128 / want[i + 3] : 0;
      // For a TIFF pixel with alpha 10 the slack is 1 + 128 / 10 = 13, at alpha 200 it is 1, and
      // opaque pixels get none.
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(got[i + c], want[i + c], tolerance + slack) << "pixel " << i / 4;
    }
  }
  // An empty corpus directory would otherwise pass without a single comparison.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace plavo_lib::capture
