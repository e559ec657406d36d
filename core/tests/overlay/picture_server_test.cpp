// The backdrop's pictures in the X server of the virtual session.

#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would hide.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/main_thread.h"
#include "output/log_capture.h"
#include "overlay/picture_server.h"
#include "support/wait.h"

namespace {

class PictureServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    // This thread is the main thread, as the program's loop is.
    g_main_context_acquire(nullptr);
    plavo_lib::framework::open_main_queue();
  }
  plavo_lib::overlay::PictureServer& server = plavo_lib::overlay::default_picture_server();
};

// The pixel at (x, y) of `pixmap`, as the toolkit's connection reads it.
unsigned long pixel_of(plavo_lib::overlay::Pixmap pixmap, int x, int y) {
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  XImage* image = XGetImage(display, pixmap, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return ~0ul;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
  XDestroyImage(image);
  return pixel;
}

// Over the upload's own connection, on its thread; the pixmap is the toolkit's to use.
TEST_F(PictureServer, AnUploadedPictureIsThereForTheToolkitsConnection) {
  constexpr int width = 4, height = 3;
  auto words = std::make_shared<std::vector<std::uint32_t>>(width * height, 0xff00ff00);
  (*words)[width * 2 + 3] = 0xff0000ff;
  std::optional<plavo_lib::overlay::Pixmap> uploaded;
  server.upload(std::shared_ptr<const std::uint8_t>(words, reinterpret_cast<const std::uint8_t*>(words->data())), width,
                height, [&](plavo_lib::overlay::Pixmap pixmap) { uploaded = pixmap; });
  ASSERT_TRUE(plavo_test::pump_until([&] { return uploaded.has_value(); }));
  ASSERT_NE(*uploaded, 0u);
  EXPECT_EQ(pixel_of(*uploaded, 0, 0), 0x00ff00u);
  EXPECT_EQ(pixel_of(*uploaded, 3, 2), 0x0000ffu);
  server.free_pixmap(*uploaded);
}

void paint_red(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
}

// The shaded background is made on the toolkit's connection, whose error handler ends the program.
TEST_F(PictureServer, APixmapTheServerRefusesIsLoggedAndNoneIsGiven) {
  LogCapture log;
  for (auto [width, height] : {std::pair{0, 0}, std::pair{0, 10}, std::pair{10, 0}}) {
    EXPECT_EQ(server.painted_pixmap(width, height, paint_red), 0u) << width << " x " << height;
    // Whatever the server still had to say about it arrives now.
    gdk_display_sync(gdk_display_get_default());
  }
  int refused = 0;
  for (const auto& r : log.records())
    refused += r.starts_with("plavo_lib::platform|warning|Abgedunkeltes Hintergrundbild nicht im X-Server angelegt");
  EXPECT_EQ(refused, 3);

  const auto pixmap = server.painted_pixmap(4, 3, paint_red);
  ASSERT_NE(pixmap, 0u);
  EXPECT_EQ(pixel_of(pixmap, 3, 2), 0xff0000u);
  server.free_pixmap(pixmap);
}

}  // namespace
