/*
 * Checks decode_image against fixtures with known pixels, against bytes that are no readable image
 * and against headers that claim huge sides. The replaced global operator new serves the whole
 * test program and notes its largest request in largest_allocation, which the huge-size test
 * resets before each decode and reads afterwards. The huge_ helpers patch a small fixture or build
 * a header by hand, and keep checksums and lengths in step where the format has them.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "capture/image_ops.h"
#include "test_images.h"

// The largest single `new` while a decode runs shows that a hostile header is refused
// before the pixel buffer is made.
namespace {
// Atomic because operator new can be called from several threads at once.
std::atomic<std::size_t> largest_allocation{0};

void* tracked(std::size_t size) {
  std::size_t seen = largest_allocation.load();
  // A failed exchange reloads `seen`, so the loop ends as soon as the stored value is at least
  // `size`; the maximum never goes down here.
  while (size > seen && !largest_allocation.compare_exchange_weak(seen, size)) {
  }
  // malloc(0) may return null, which would look like a failure, so an empty request asks for one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

// New and delete are replaced together, because memory from malloc has to go back through free.
void* operator new(std::size_t size) { return tracked(size); }
void* operator new[](std::size_t size) { return tracked(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace plavo_lib::capture {
namespace {

using testing::read_fixture;
using Bytes = std::vector<std::uint8_t>;

struct Pixel {
  int r, g, b, a;
};

// Every fixture is the same 3 x 2 picture; each format keeps what it can of it.
constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

TEST(DecodeImage, EveryFormatGivesItsKnownPixels) {
  // The first four pixels are the same for each format, so a case lists just the last two. GIF has
  // no partial alpha, so 128 becomes 255 there, and in the BMP the transparent pixel comes out as
  // opaque black.
  struct Case {
    const char* file;
    Pixel last_two[2];
    int tolerance;
  };
  const Case cases[] = {
      {"rgba.png", {{0, 0, 0, 0}, {200, 100, 50, 128}}, 0},
      {"rgba.tif", {{0, 0, 0, 0}, {200, 100, 50, 128}}, 2},
      {"rgba.webp", {{0, 0, 0, 0}, {200, 100, 50, 128}}, 0},
      {"transparent.gif", {{0, 0, 0, 0}, {200, 100, 50, 255}}, 0},
      {"rgb.bmp", {{0, 0, 0, 255}, {200, 100, 50, 255}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto image = decode_image(read_fixture(c.file));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ((*image)->width, 3u);
    ASSERT_EQ((*image)->height, 2u);
    const Pixel want[] = {kRed, kGreen, kBlue, kWhite, c.last_two[0], c.last_two[1]};
    for (int i = 0; i < 6; ++i) {
      // Pixels are packed four bytes each without row padding: pixel 4 starts at byte 16 and is
      // the middle one of the second row.
      const std::uint8_t* p = (*image)->pixels.data() + i * 4;
      // The colour beneath a fully transparent pixel is invisible, so only its alpha is compared.
      if (want[i].a == 0) {
        EXPECT_EQ(p[3], 0) << "pixel " << i;
        continue;
      }
      EXPECT_NEAR(p[0], want[i].r, c.tolerance) << "pixel " << i;
      EXPECT_NEAR(p[1], want[i].g, c.tolerance) << "pixel " << i;
      EXPECT_NEAR(p[2], want[i].b, c.tolerance) << "pixel " << i;
      EXPECT_EQ(p[3], want[i].a) << "pixel " << i;
    }
  }
}

TEST(DecodeImage, JpegGivesItsTwoColourBlocks) {
  auto image = decode_image(read_fixture("two_blocks.jpg"));
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ((*image)->width, 16u);
  ASSERT_EQ((*image)->height, 32u);
  // Both samples lie well inside their block, in rows 4 and 28 of 32, away from the edge where
  // JPEG mixes the two colours. The top one starts at byte (4 * 16 + 4) * 4 = 272.
  const std::uint8_t* top = (*image)->pixels.data() + (4 * 16 + 4) * 4;
  const std::uint8_t* bottom = (*image)->pixels.data() + (28 * 16 + 4) * 4;
  const int want_top[] = {200, 40, 60, 255}, want_bottom[] = {30, 90, 220, 255};
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(top[c], want_top[c], 3);
    EXPECT_NEAR(bottom[c], want_bottom[c], 3);
  }
}

using namespace std::string_view_literals;

// Taking a string_view lets the `sv` literals carry zero bytes; a plain literal would end at the
// first one.
Bytes text_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(DecodeImage, RefusesWhatIsNoReadableImage) {
  // A well-formed 24-byte (0x18) file type box of a HEIC file: a real image format, yet one that
  // must be refused.
  Bytes heic = {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0, 'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'};
  Bytes truncated_png = read_fixture("rgba.png");
  // The PNG header ends at byte 33, so 40 bytes leave it whole and cut into the next chunk.
  truncated_png.resize(40);
  Bytes damaged_gif = read_fixture("transparent.gif");
  damaged_gif.resize(damaged_gif.size() / 2);
  Bytes bad_crc = read_fixture("rgba.png");
  bad_crc[29] ^= 0xFF;  // inside the IHDR checksum
  for (const Bytes& bytes : {Bytes{}, heic, text_of("Hallo, das ist nur Text.\n"), text_of("\x89PNG"),
                             truncated_png, damaged_gif, bad_crc, text_of("BM"), text_of("RIFF\0\0\0\0WEBP"sv)}) {
    auto image = decode_image(bytes);
    ASSERT_FALSE(image.has_value()) << bytes.size() << " bytes";
    EXPECT_EQ(image_error_text(image.error()), "Datei ist kein lesbares Bild");
  }
}

// PNG stores its numbers with the highest byte first; put_le below serves the formats that start
// with the lowest.
void put_be32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (24 - 8 * i));
}
void put_le(Bytes& bytes, std::size_t at, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
}

Bytes huge_png() {
  Bytes png = read_fixture("rgba.png");
  put_be32(png, 16, 20000);
  put_be32(png, 20, 20000);
  // The checksum covers the chunk type and 13 header bytes, 17 in all. It is renewed so that the
  // size, not a bad checksum, is what the decoder has to refuse.
  put_be32(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
  return png;
}

Bytes huge_jpeg() {
  Bytes jpeg = read_fixture("two_blocks.jpg");
  // Looks for a baseline (FF C0) or progressive (FF C2) frame header. Behind the marker come two
  // length bytes and one precision byte, which puts the height at i + 5 and the width at i + 7.
  // The loop bound keeps these writes inside the file.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = jpeg[i + 7] = 0xEA;  // height and width 60000
      jpeg[i + 6] = jpeg[i + 8] = 0x60;
      break;
    }
  }
  return jpeg;
}

Bytes huge_gif() {
  Bytes gif = read_fixture("transparent.gif");
  // Changes only the logical screen size; the frame's own descriptor keeps its small sides.
  put_le(gif, 6, 0xFFFF, 2);
  put_le(gif, 8, 0xFFFF, 2);
  return gif;
}

Bytes huge_bmp() {
  Bytes bmp = read_fixture("rgb.bmp");
  put_le(bmp, 18, 12000, 4);
  put_le(bmp, 22, 12000, 4);
  return bmp;
}

Bytes huge_webp() {
  // A lossless header of 16383 x 16383 pixels, the format's largest.
  Bytes webp = text_of("RIFF\0\0\0\0WEBPVP8L\0\0\0\0"sv);
  // The format stores each side minus one in 14 bits, so 16383 is written as 16382; bit 28 is the
  // alpha flag.
  const std::uint32_t header = 16382u | (16382u << 14) | (1u << 28);
  webp.push_back(0x2F);
  for (int i = 0; i < 4; ++i) webp.push_back(std::uint8_t(header >> (8 * i)));
  webp.resize(webp.size() + 16, 0);
  // Lengths are written once the file has its final 41 bytes. The RIFF length leaves out the first
  // 8 and gives 33, the chunk length leaves out the first 20 and gives 21.
  put_le(webp, 4, webp.size() - 8, 4);
  put_le(webp, 16, webp.size() - 20, 4);
  return webp;
}

Bytes huge_tiff() {
  Bytes tiff = text_of("II*\0"sv);
  tiff.resize(8 + 2 + 9 * 12 + 4 + 16, 0);
  put_le(tiff, 4, 8, 4);
  put_le(tiff, 8, 9, 2);
  // Each row is tag, type and value, with type 3 for 16-bit and 4 for 32-bit numbers. TIFF wants
  // the tags in ascending order.
  const std::uint32_t tags[][3] = {{256, 4, 0}, {257, 4, 0}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                                   {273, 4, 130}, {277, 3, 1}, {278, 4, 100000}, {279, 4, 16}};
  for (int i = 0; i < 9; ++i) {
    const std::size_t at = 10 + i * 12;
    put_le(tiff, at, tags[i][0], 2);
    put_le(tiff, at + 2, tags[i][1], 2);
    put_le(tiff, at + 4, 1, 4);
    // The first two entries are width and height and take 100000 instead of their table value. The
    // lowest byte goes first, so a 16-bit value lands correctly in the four-byte field and one
    // write suits both types.
    put_le(tiff, at + 8, i < 2 ? 100000 : tags[i][2], 4);
  }
  return tiff;
}

TEST(DecodeImage, RefusesHugeDimensionsBeforeAllocating) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {{"png", huge_png()},   {"jpeg", huge_jpeg()}, {"gif", huge_gif()},
                        {"bmp", huge_bmp()},   {"webp", huge_webp()}, {"tiff", huge_tiff()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset directly before the decode, so that building the inputs does not count.
    largest_allocation = 0;
    auto image = decode_image(c.bytes);
    EXPECT_FALSE(image.has_value());
    // The limit is 1 MiB, while even the smallest claimed picture, the 12000 x 12000 BMP, would
    // need 576 MB at four bytes per pixel.
    EXPECT_LT(largest_allocation.load(), 1u << 20);
  }
}

TEST(DecodeImage, RecognisesTheFormatByContentNotByName) {
  // The same bytes decode whatever they are called; a PNG signature on JPEG data does not.
  Bytes jpeg = read_fixture("two_blocks.jpg");
  ASSERT_TRUE(decode_image(jpeg).has_value());
  // The complete eight-byte PNG signature goes in front of an intact JPEG, so a decoder that
  // searched on for a JPEG start would wrongly succeed.
  Bytes disguised = text_of("\x89PNG\r\n\x1a\n");
  disguised.insert(disguised.end(), jpeg.begin(), jpeg.end());
  EXPECT_FALSE(decode_image(disguised).has_value());
}

}  // namespace
}  // namespace plavo_lib::capture
