// Opened images: a PNG that shows its decoded pixels is kept byte for byte, anything else is
// encoded once for its use, and what the decoder refuses stays refused.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "capture/image_open.h"
#include "support/foreign_png.h"
#include "test_images.h"

namespace plavo_lib::capture {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put_be32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(value >> (24 - 8 * i));
}

// `png` with a chunk of `type` and `data` right after its header (IHDR ends at byte 33).
Bytes with_chunk(Bytes png, const std::string& type, const Bytes& data) {
  // The 12 extra bytes are the length, the type and the checksum, four each.
  Bytes chunk(12 + data.size());
  put_be32(chunk, 0, std::uint32_t(data.size()));
  std::copy(type.begin(), type.end(), chunk.begin() + 4);
  std::copy(data.begin(), data.end(), chunk.begin() + 8);
  // The checksum covers type and data but not the length. For the three-byte tEXt chunk it runs
  // over 7 bytes and is stored at offset 11 of 15.
  put_be32(chunk, 8 + data.size(), std::uint32_t(crc32(0, chunk.data() + 4, uInt(4 + data.size()))));
  // Both gAMA and acTL have to stand before the image data, which this position ensures.
  png.insert(png.begin() + 33, chunk.begin(), chunk.end());
  return png;
}

// The header made to claim other sides, with its checksum mended.
Bytes with_sides(Bytes png, std::uint32_t width, std::uint32_t height) {
  put_be32(png, 16, width);
  put_be32(png, 20, height);
  // With a stale checksum the file could be refused for that reason, and the size limit would go
  // untested.
  put_be32(png, 29, std::uint32_t(crc32(0, png.data() + 12, 17)));
  return png;
}

TEST(OpenEncoded, KeepsAPlainPngAndEncodesEverythingElseOnce) {
  const Image image = testing::noise_image(40, 30, 5);
  const Bytes plain = plavo_test::foreign_png(*image);
  // If the foreign PNG equalled our own encoding, a kept file could not be told from a re-encoded
  // one.
  ASSERT_NE(plain, *encode_image(image, false));
  struct Case {
    const char* what;
    Bytes bytes;
    bool kept;
  };
  // A text chunk leaves the picture alone, so the file is kept. Animation and gamma can make a
  // viewer show something other than the decoded pixels, so those files are encoded anew.
  const Case cases[] = {
      {"plain", plain, true},
      {"text chunk", with_chunk(plain, "tEXt", {'a', 0, 'b'}), true},
      {"animation", with_chunk(plain, "acTL", {0, 0, 0, 2, 0, 0, 0, 0}), false},
      {"gamma", with_chunk(plain, "gAMA", {0, 0, 0xB1, 0x8F}), false},
      {"JPEG", *encode_image(image, true), false},
  };
  // Whether a file is kept must not depend on the use; only the encoder for the others does.
  for (PngFor use : {PngFor::Saving, PngFor::Showing}) {
    for (const Case& c : cases) {
      auto opened = open_encoded(c.bytes, use);
      ASSERT_TRUE(opened) << c.what;
      const Image decoded = *decode_image(c.bytes);
      EXPECT_EQ(opened->image->pixels, decoded->pixels) << c.what;
      EXPECT_EQ(opened->png == c.bytes, c.kept) << c.what;
      if (!c.kept) {
        EXPECT_EQ(opened->png, use == PngFor::Showing ? *encode_shown_png(decoded) : *encode_image(decoded, false))
            << c.what;
        // Re-encoding must be lossless, so even a JPEG source keeps the exact pixels it was
        // decoded to.
        EXPECT_EQ((*decode_image(opened->png))->pixels, decoded->pixels) << c.what;
      }
    }
  }
}

TEST(OpenEncoded, RefusesWhatTheDecoderRefuses) {
  const Bytes plain = plavo_test::foreign_png(*testing::noise_image(40, 30, 5));
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"cut in its image data", Bytes(plain.begin(), plain.begin() + plain.size() / 2)},
      {"a damaged image-data byte", [&] {
         Bytes b = plain;
         // The end chunk fills the last 12 bytes and the previous chunk's checksum the four
         // before, so this byte lies ahead of that checksum, which then no longer matches.
         b[b.size() - 20] ^= 0x55;
         return b;
       }()},
      {"sides above the image limit", with_sides(plain, 70000, 70000)},
  };
  for (const auto& c : cases) {
    auto opened = open_encoded(c.bytes, PngFor::Showing);
    ASSERT_FALSE(opened) << c.what;
    // The refusal must arrive as the decoder's own error kind, not as an encoding or graphics
    // error.
    EXPECT_EQ(opened.error(), ImageError::Decoding) << c.what;
  }
}

}  // namespace
}  // namespace plavo_lib::capture
