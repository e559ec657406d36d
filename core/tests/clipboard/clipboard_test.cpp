// The clipboard as other programs see it: xclip reads what Plavo offers and offers what Plavo reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "../output/log_capture.h"
#include "support/temp_folder.h"
#include "capture/image_ops.h"
#include "clipboard/clipboard.h"
#include "support/foreign_png.h"
#include "framework/main_thread.h"
#include "test_clipboard_manager.h"
#include "x_tools.h"

namespace {

using plavo_lib::capture::Image;
using plavo_lib::capture::make_image;
namespace cb = plavo_lib::clipboard;

// Colours and alpha that differ from pixel to pixel, so any reordering or blending shows.
Image varied(std::uint32_t width, std::uint32_t height) {
  std::mt19937 random(width * 31 + height);
  plavo_lib::capture::Pixels pixels(std::size_t{width} * height * 4, 0);
  for (auto& b : pixels) b = static_cast<std::uint8_t>(random());
  // Sets the lowest alpha bit, so alpha 0 becomes 1 and no pixel is fully transparent.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = pixels[i] | 1;  // keep colours meaningful
  return make_image(width, height, std::move(pixels));
}

// The image must be one that encodes, since the result is dereferenced directly.
std::vector<std::uint8_t> png_of(const Image& image) { return *plavo_lib::capture::encode_image(image, false); }

// Turns a failed decode into a null image, so that a test can simply check for null.
Image decoded(const std::vector<std::uint8_t>& bytes) {
  auto image = plavo_lib::capture::decode_image(bytes);
  return image ? *image : nullptr;
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Gives each test a temporary folder for the files that xclip serves and a log capture that shows
// whether the clipboard code wrote records.
class Clipboard : public testing::Test {
 protected:
  std::string file_with(const std::vector<std::uint8_t>& bytes, const char* name) {
    const auto path = temp_.path() / name;
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is handed to xclip.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  TempFolder temp_;
  LogCapture log_;
};

TEST_F(Clipboard, ImageIsOfferedAsPngPixelForPixelAndInOtherImageForms) {
  for (auto [w, h] : {std::pair{1u, 1u}, std::pair{37u, 21u}, std::pair{300u, 200u}}) {
    const Image image = varied(w, h);
    cb::copy_image_to_clipboard(png_of(image));
    const Image got = decoded(clipboard_as("image/png"));
    ASSERT_NE(got, nullptr) << w << "x" << h;
    EXPECT_EQ(got->width, w);
    EXPECT_EQ(got->height, h);
    // Covers alpha too: with alpha 1, premultiplied colour could come back just as 0 or 255, so
    // equality shows that plain values were carried.
    EXPECT_EQ(got->pixels, image->pixels) << w << "x" << h;
  }
  const std::string targets = text_of(clipboard_as("TARGETS"));
  for (const char* form : {"image/png", "image/bmp", "image/jpeg", "image/tiff"})
    EXPECT_NE(targets.find(form), std::string::npos) << form << " in " << targets;
  EXPECT_TRUE(log_.records().empty());
}

TEST_F(Clipboard, PngPastesAsTheBytesCopiedAndEveryOfferedTypeDelivers) {
  struct Case {
    std::uint32_t width, height;
    bool icon;  // icon types hold at most 256 pixels a side
  };
  // 64x48 fits the icon limit of 256 and must be offered as an icon; 1920x1080 exceeds it and must
  // not.
  for (const Case c : {Case{64, 48, true}, Case{1920, 1080, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const auto png = png_of(varied(c.width, c.height));
    cb::copy_image_to_clipboard(png);
    // Compares the PNG bytes themselves, not decoded pixels, so a copy encoded anew with other
    // bytes would fail.
    EXPECT_EQ(clipboard_as("image/png"), png);
    std::istringstream targets(text_of(clipboard_as("TARGETS")));
    bool icon_offered = false;
    // xclip prints one target per line. Asking for each MIME type in turn catches a form that is
    // advertised but comes back empty or nearly so.
    for (std::string target; std::getline(targets, target);) {
      if (target.find('/') == std::string::npos) continue;  // TARGETS, TIMESTAMP, MULTIPLE, SAVE_TARGETS
      icon_offered = icon_offered || target == "image/x-icon";
      EXPECT_GT(clipboard_as(target).size(), 16u) << target << " offered but not delivered";
    }
    EXPECT_EQ(icon_offered, c.icon);
  }
  EXPECT_TRUE(log_.records().empty());
}

TEST_F(Clipboard, TextIsOfferedAsUtf8ByteForByte) {
  for (const std::string text : {"Grüße aus Köln ✓\nzweite Zeile\t€", "", "a"}) {
    cb::copy_text_to_clipboard(text);
    EXPECT_EQ(text_of(clipboard_as("UTF8_STRING")), text);
  }
  EXPECT_TRUE(log_.records().empty());
}

TEST_F(Clipboard, ReadsAnImageThatAnotherProgramOffers) {
  struct Case {
    const char* target;
    bool jpeg;
  };
  for (const Case c : {Case{"image/png", false}, Case{"image/jpeg", true}}) {
    const Image image = varied(45, 30);
    const auto encoded = c.jpeg ? *plavo_lib::capture::encode_image(image, true) : plavo_test::foreign_png(*image);
    // Lives for one pass of the loop, so xclip is stopped before the next target is offered.
    XclipSource source(c.target, file_with(encoded, "offered"));
    const auto opened = cb::read_clipboard_image();
    ASSERT_TRUE(opened.has_value()) << c.target;
    const auto& png = opened->png;
    ASSERT_TRUE(png.size() > 8 && png[1] == 'P') << "PNG signature";
    // The JPEG case must differ, because what is returned there is a PNG made from the decoded
    // JPEG.
    EXPECT_EQ(png == encoded, !c.jpeg) << "offered PNG bytes come as they are";
    const Image got = decoded(png);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->width, 45u);
    EXPECT_EQ(got->height, 30u);
    // JPEG arrives as the decoder shows it: opaque, colours of the JPEG.
    EXPECT_EQ(got->pixels, c.jpeg ? decoded(encoded)->pixels : image->pixels) << c.target;
    EXPECT_EQ(opened->image->pixels, got->pixels) << c.target;
  }
  EXPECT_TRUE(log_.records().empty());
}

TEST_F(Clipboard, OneByOnePixelImageReadsAsAOnePixelPng) {
  // The smallest possible image, with alpha 128 so that lost transparency would show.
  const Image pixel = make_image(1, 1, {10, 20, 30, 128});
  XclipSource source("image/png", file_with(png_of(pixel), "pixel.png"));
  const auto opened = cb::read_clipboard_image();
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(decoded(opened->png)->pixels, pixel->pixels);
}

TEST_F(Clipboard, OfferedImageBytesThatDoNotDecodeGiveNothingSilently) {
  const auto png = png_of(varied(40, 30));
  std::vector<std::uint8_t> bad_header = png;
  // Byte 1 is the P of the PNG signature; the rest stays intact.
  bad_header[1] = 'X';
  std::vector<std::uint8_t> noise(500);
  std::mt19937 random(7);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  // Signature and IHDR chunk take 33 bytes, so 60 ends shortly after them. The closing IEND chunk
  // has 12, so cutting 20 also takes 8 bytes from the chunk before it.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"cut after its header", {png.begin(), png.begin() + 60}},
      {"cut before its end", {png.begin(), png.end() - 20}},
      {"random bytes", noise},
      {"bad signature", bad_header},
  };
  for (const auto& c : cases) {
    XclipSource source("image/png", file_with(c.bytes, "damaged.png"));
    // Proves first that xclip serves the damaged bytes unchanged; otherwise a missing offer could
    // pass for a refused image.
    ASSERT_EQ(clipboard_as("image/png"), c.bytes) << c.what;
    EXPECT_FALSE(cb::read_clipboard_image().has_value()) << c.what;
  }
  EXPECT_TRUE(log_.records().empty());
}

TEST_F(Clipboard, TextOnlyOrEmptyClipboardGivesNoImageAndLogsNothing) {
  {
    XclipSource source("UTF8_STRING", file_with({'n', 'u', 'r', ' ', 'T', 'e', 'x', 't'}, "text"));
    // Shows that the text is really on offer, so the missing image is not due to an empty
    // clipboard.
    EXPECT_EQ(text_of(clipboard_as("UTF8_STRING")), "nur Text");
    EXPECT_FALSE(cb::read_clipboard_image().has_value());
  }
  // xclip has gone: nobody owns the selection.
  EXPECT_FALSE(cb::read_clipboard_image().has_value());
  EXPECT_TRUE(log_.records().empty());
}

TEST_F(Clipboard, BytesThatAreNoImageLeaveTheClipboardAndWarnOnce) {
  // Puts a known text on the clipboard, so that the failed image copy below can be seen to leave
  // it in place.
  cb::copy_text_to_clipboard("vorher");
  const std::string not_an_image = "kein Bild";
  cb::copy_image_to_clipboard(std::vector<std::uint8_t>(not_an_image.begin(), not_an_image.end()));
  EXPECT_EQ(text_of(clipboard_as("UTF8_STRING")), "vorher");
  EXPECT_EQ(log_.records(), std::vector<std::string>{"plavo_lib::clipboard::win|warning|Zwischenablage: Bild nicht lesbar"});
}

TEST_F(Clipboard, WritesFromTheMainThreadToo) {
  // Shared, so that a late run after a failed wait finds it still there.
  auto done = std::make_shared<std::promise<void>>();
  // The tests run on another thread than the GTK loop. Posting makes the write run on the loop's
  // own thread, where waiting for that loop would block forever.
  plavo_lib::framework::post_to_main([done] {
    cb::copy_text_to_clipboard("vom Hauptfaden");
    done->set_value();
  });
  // The limit turns a blocked main thread into a failure instead of a hang.
  ASSERT_EQ(done->get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(text_of(clipboard_as("UTF8_STRING")), "vom Hauptfaden");
}

TEST_F(Clipboard, HandOverGivesTheClipboardManagerImageAndText) {
  TestClipboardManager manager;
  // Taken once and kept, as a promise gives out its future a single time.
  auto saved = manager.saved();
  const Image image = varied(64, 48);
  cb::copy_image_to_clipboard(png_of(image));
  cb::hand_over_on_exit();
  // Bounded, since the future never becomes ready if no SAVE_TARGETS request arrives.
  ASSERT_EQ(saved.wait_for(std::chrono::seconds(15)), std::future_status::ready);
  const auto forms = saved.get();
  ASSERT_TRUE(forms.contains("image/png"));
  const Image got = decoded(std::vector<std::uint8_t>(forms.at("image/png").begin(), forms.at("image/png").end()));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->pixels, image->pixels);
}

}  // namespace
