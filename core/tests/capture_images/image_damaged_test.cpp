/*
 * Builds JPEG and BMP files in memory, damages them and compares what decode_image makes of them.
 * One test expects a refusal for files that lost data, the other expects files with extra bytes to
 * decode to the same pixels as the whole file. The helpers with_stray_bytes and cut work on
 * copies, so one source file serves several cases.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "capture/image_ops.h"

// Files cut short or damaged are refused, whatever their codec makes of the missing part;
// stray bytes that cost no pixel are still accepted.
namespace plavo_lib::capture {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A gradient with grain, so that every block of a JPEG carries data of its own.
std::vector<std::uint8_t> grainy_rgb(int width, int height) {
  // The fixed seed gives the same picture on each run, so file sizes and cut positions stay put.
  std::mt19937 random(7);
  std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
      // Sums above 255 wrap in the cast: at x = 183 the red value is 366 to 405 and is stored as
      // 110 to 149.
      p[0] = static_cast<std::uint8_t>(x * 2 + random() % 40);
      p[1] = static_cast<std::uint8_t>(y * 2 + random() % 40);
      p[2] = static_cast<std::uint8_t>(x + y + random() % 40);
    }
  return rgb;
}

// Returns an empty vector when compression fails.
Bytes jpeg_of(int width, int height, bool progressive) {
  auto rgb = grainy_rgb(width, height);
  tjhandle tj = tjInitCompress();
  // With a null buffer tjCompress2 allocates the output itself, so the bytes are copied out first
  // and the buffer then goes back through tjFree.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int failed = tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 90,
                                 progressive ? TJFLAG_PROGRESSIVE : 0);
  Bytes jpeg = failed ? Bytes{} : Bytes(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return jpeg;
}

// Offset of the first marker after the first scan's entropy-coded data.
std::size_t marker_after_first_scan(const Bytes& jpeg) {
  // Starts behind the two-byte start-of-image marker and walks to FF DA, which opens a scan.
  std::size_t at = 2;
  while (at + 1 < jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA)) ++at;
  for (at += 2; at + 1 < jpeg.size(); ++at) {
    const std::uint8_t next = jpeg[at + 1];
    // Inside scan data FF 00 is a stuffed data byte and FF D0 to FF D7 are restart markers, so
    // neither ends the scan.
    if (jpeg[at] == 0xFF && next != 0x00 && (next < 0xD0 || next > 0xD7)) return at;
  }
  return jpeg.size();
}

// The filler 0x12 contains no FF, so the inserted bytes cannot form a marker among themselves.
Bytes with_stray_bytes(Bytes jpeg, std::size_t at) {
  jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(at), 64, 0x12);
  return jpeg;
}

// The size must not exceed the current one, or resize would append zeros instead of cutting.
Bytes cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// An uncompressed 24-bit BMP, rows from the bottom, each padded to four bytes.
Bytes bmp_of(int width, int height) {
  // Rounds a row up to a multiple of four: 3 pixels take 9 bytes and become 12, while 16 pixels
  // take 48 and stay 48.
  const std::uint32_t stride = (width * 3 + 3) / 4 * 4, pixels = stride * height;
  Bytes bmp(54 + pixels);
  auto put = [&](std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bmp[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, static_cast<std::uint32_t>(bmp.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, pixels, 4);
  for (std::uint32_t i = 0; i < pixels; ++i) bmp[54 + i] = static_cast<std::uint8_t>(0x40 + i % 97);
  return bmp;
}

TEST(DecodeImage, RefusesFilesCutShortOrDamaged) {
  const Bytes baseline = jpeg_of(184, 180, false);
  const Bytes progressive = jpeg_of(96, 96, true);
  const Bytes bmp = bmp_of(16, 16);
  ASSERT_GT(baseline.size(), 16000u);
  // The whole files must decode first, or a later refusal would say nothing about the damage.
  ASSERT_TRUE(decode_image(baseline).has_value());
  ASSERT_TRUE(decode_image(progressive).has_value());
  ASSERT_TRUE(decode_image(bmp).has_value());

  struct Case {
    std::string name;
    Bytes bytes;
  };
  // The whole BMP has 54 + 768 = 822 bytes. The first BMP cut leaves 465, so 411 pixel bytes
  // remain: eight full rows of 48 and 27 bytes of the ninth.
  const Case cases[] = {
      {"JPEG cut to 3000 of " + std::to_string(baseline.size()) + " bytes", cut(baseline, 3000)},
      {"progressive JPEG cut in half", cut(progressive, progressive.size() / 2)},
      // The stray bytes' warning comes first; the damage after it must still count.
      {"progressive JPEG with stray bytes, cut in half",
       cut(with_stray_bytes(progressive, marker_after_first_scan(progressive)), progressive.size() / 2 + 200)},
      {"BMP cut inside its pixel rows", cut(bmp, 54 + bmp.size() / 2)},
      {"BMP without its last byte", cut(bmp, bmp.size() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = decode_image(c.bytes);
    EXPECT_FALSE(image.has_value());
    if (!image) {
      EXPECT_EQ(image_error_text(image.error()), "Datei ist kein lesbares Bild");
    }
  }
}

TEST(DecodeImage, AcceptsStrayBytesThatCostNoPixel) {
  const Bytes baseline = jpeg_of(64, 48, false);
  const Bytes progressive = jpeg_of(64, 48, true);
  struct Case {
    const char* name;
    Bytes whole, with_stray;
  };
  // The end-of-image marker is the last two bytes, hence size - 2 as the insertion point.
  const Case cases[] = {
      {"before the end-of-image marker", baseline, with_stray_bytes(baseline, baseline.size() - 2)},
      {"between two scans", progressive, with_stray_bytes(progressive, marker_after_first_scan(progressive))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto want = decode_image(c.whole);
    auto got = decode_image(c.with_stray);
    ASSERT_TRUE(want.has_value());
    ASSERT_TRUE(got.has_value());
    // Comparing two decodes, not the source picture, keeps JPEG loss out of the result.
    EXPECT_EQ((*got)->pixels, (*want)->pixels);
  }
}

}  // namespace
}  // namespace plavo_lib::capture
