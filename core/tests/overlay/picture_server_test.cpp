// The backdrop's pictures in the X server of the virtual session.

#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would hide.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

#include "output/log_capture.h"
#include "overlay/picture_server.h"

namespace {

class PictureServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)); }
  plavo_lib::overlay::PictureServer& server = plavo_lib::overlay::default_picture_server();
};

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
  Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  XImage* image = XGetImage(x, pixmap, 3, 2, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(XGetPixel(image, 0, 0) & 0xffffff, 0xff0000u);
  XDestroyImage(image);
  server.free_pixmap(pixmap);
}

}  // namespace
