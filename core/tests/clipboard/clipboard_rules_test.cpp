// What the clipboard code does with answers the desktop clipboard cannot be made to give:
// inconsistent image sizes and refused writes. A scripted stand-in gives them.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "../output/log_capture.h"
#include "capture/image_ops.h"
#include "clipboard/clipboard.h"

namespace {

namespace cb = plavo_lib::clipboard;

// Answers reads with image and records what is written. Setting refusal makes both writes fail
// with that text and leaves the written fields as they were.
class ScriptedClipboardFake final : public cb::ClipboardComponent {
 public:
  std::expected<cb::ClipboardImage, std::string> image = std::unexpected(std::string("kein Bild"));
  std::optional<std::string> refusal;
  plavo_lib::capture::Pixels written;
  std::vector<std::uint8_t> written_png;
  // Optional, so that a written empty text differs from no write.
  std::optional<std::string> written_text;

  std::expected<cb::ClipboardImage, std::string> get_image() override { return image; }
  std::expected<void, std::string> set_image(plavo_lib::capture::Image image, std::vector<std::uint8_t> png) override {
    if (refusal) return std::unexpected(*refusal);
    written = image->pixels;
    written_png = std::move(png);
    return {};
  }
  std::expected<void, std::string> set_text(std::string_view text) override {
    if (refusal) return std::unexpected(*refusal);
    written_text = std::string(text);
    return {};
  }
};

TEST(ReadClipboardImage, SizesThatDoNotMatchTheBytesGiveNothingSilently) {
  // 2^32, the first size that no longer fits 32 bits; cut to 32 bits it would become 0.
  constexpr std::uint64_t kBig = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1;
  struct Case {
    const char* what;
    std::uint64_t width, height;
    std::size_t bytes;
    bool image;
  };
  // A 3x2 image needs 3 * 2 * 4 = 24 bytes: 40 are accepted, 23 are not. Zero width is refused
  // although its 0 bytes match the product. In the last case width times height still fits 64
  // bits, but four times that does not.
  const Case cases[] = {
      {"consistent", 3, 2, 24, true},
      {"more bytes than needed", 3, 2, 40, true},
      {"one byte short", 3, 2, 23, false},
      {"width above 32 bits", kBig, 1, 16, false},
      {"height above 32 bits", 1, kBig, 16, false},
      {"zero width", 0, 5, 0, false},
      {"product overflows", 0xffffffff, 0xffffffff, 16, false},
  };
  LogCapture log;
  for (const auto& c : cases) {
    ScriptedClipboardFake clipboard;
    plavo_lib::capture::Pixels rgba(c.bytes, 0);
    // Within the first 24 bytes the values 0, 7, 14 up to 161 all differ, so a shifted or swapped
    // byte shows.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7);
    clipboard.image = cb::ClipboardImage{c.width, c.height, rgba, {}};
    const auto opened = cb::read_clipboard_image(clipboard);
    ASSERT_EQ(opened.has_value(), c.image) << c.what;
    if (!opened) continue;
    // Both accepted cases are 3x2, so 24 bytes are kept and the surplus 16 of the second are
    // dropped.
    EXPECT_EQ(opened->image->pixels, plavo_lib::capture::Pixels(rgba.begin(), rgba.begin() + 24)) << c.what;
    const auto decoded = plavo_lib::capture::decode_image(opened->png);
    ASSERT_TRUE(decoded.has_value()) << c.what;
    EXPECT_EQ((*decoded)->width, c.width);
    EXPECT_EQ((*decoded)->pixels, plavo_lib::capture::Pixels(rgba.begin(), rgba.begin() + 24)) << c.what;
  }
  EXPECT_TRUE(log.records().empty());
}

TEST(ClipboardWrites, RefusalIsAWarnRecordWithTheComponentsText) {
  LogCapture log;
  ScriptedClipboardFake clipboard;
  clipboard.refusal = "Zugriff verweigert";
  const auto png = *plavo_lib::capture::encode_image(plavo_lib::capture::make_image(1, 1, {1, 2, 3, 4}), false);
  cb::copy_image_to_clipboard(clipboard, png);
  // The empty text is refused like the image, which gives a second, identical record.
  cb::copy_text_to_clipboard(clipboard, "");
  EXPECT_EQ(log.records(), (std::vector<std::string>{
                               "plavo_lib::clipboard::win|warning|Zwischenablage: Zugriff verweigert",
                               "plavo_lib::clipboard::win|warning|Zwischenablage: Zugriff verweigert",
                           }));
  // The same object now accepts writes, and the record count below must stay at two.
  clipboard.refusal.reset();
  cb::copy_image_to_clipboard(clipboard, png);
  cb::copy_text_to_clipboard(clipboard, "");
  EXPECT_EQ(clipboard.written, (plavo_lib::capture::Pixels{1, 2, 3, 4}));
  EXPECT_EQ(clipboard.written_text, "");
  EXPECT_EQ(log.records().size(), 2u);  // a success logs nothing
}

}  // namespace
