// What the overlays look like on screen while the user works on them: in the middle of a drag,
// while the pointer hovers with guides and magnifier, and over a window to pick, at scale 1 and 2.
// Each picture is compared with one taken while the page drew all of it itself
// (fixtures/overlay_look/); writing them anew: PLAVO_OVERLAY_LOOK_WRITE=<folder>.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/image_encoders.h"
#include "capture/image_ops.h"
#include "plavo_process.h"
#include "settings/settings_json.h"
#include "support/x11_props.h"
// After gtest, whose names Xlib's macros would hide.
#include "support/xtest_input.h"

namespace {

using namespace std::chrono_literals;
using plavo_lib::capture::RgbaImage;
using plavo_test::Plavo;
using plavo_test::slurp;
using plavo_test::wait_for;

struct Area {
  int x, y, width, height;
};

// Far below the right display, on none: no page hears of the pointer there.
constexpr int kAsideX = 3100, kAsideY = 1060;

RgbaImage read_screen(xcb_connection_t* xcb, Area a) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
  RgbaImage out{std::uint32_t(a.width), std::uint32_t(a.height), {}};
  out.pixels.resize(std::size_t(a.width) * a.height * 4);
  auto* reply = xcb_get_image_reply(xcb,
                                    xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, root, std::int16_t(a.x),
                                                  std::int16_t(a.y), std::uint16_t(a.width),
                                                  std::uint16_t(a.height), ~0u),
                                    nullptr);
  if (reply == nullptr) return {};
  const std::uint8_t* d = xcb_get_image_data(reply);
  for (std::size_t i = 0; i < std::size_t(a.width) * a.height; ++i) {
    out.pixels[i * 4] = d[i * 4 + 2];
    out.pixels[i * 4 + 1] = d[i * 4 + 1];
    out.pixels[i * 4 + 2] = d[i * 4];
    out.pixels[i * 4 + 3] = 255;
  }
  std::free(reply);
  return out;
}

// Two painters round a blend and smooth an edge a few steps apart (the window draws the shade,
// outline, guides and magnifier, the page drew them itself); a shifted, missing or other mark is
// far beyond. A dash that starts right at a corner may take the corner's pixel with it in one and
// not the other, and a round edge may fall a step apart along its way: a few dozen pixels of an
// edge, where a shifted or missing mark differs in hundreds.
constexpr int kTolerance = 8;
constexpr std::size_t kEdgePixels = 64;

std::string differences(const RgbaImage& seen, const RgbaImage& want) {
  if (seen.width != want.width || seen.height != want.height) return "sizes differ";
  std::size_t count = 0;
  std::string first;
  for (std::uint32_t y = 0; y < seen.height; ++y)
    for (std::uint32_t x = 0; x < seen.width; ++x) {
      const std::size_t i = (std::size_t(y) * seen.width + x) * 4;
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(seen.pixels[i + c]) - int(want.pixels[i + c])) > kTolerance) {
          if (count++ < 8)
            first += " (" + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(seen.pixels[i]) + "," +
                     std::to_string(seen.pixels[i + 1]) + "," + std::to_string(seen.pixels[i + 2]) + " want " +
                     std::to_string(want.pixels[i]) + "," + std::to_string(want.pixels[i + 1]) + "," +
                     std::to_string(want.pixels[i + 2]) + ")";
          break;
        }
    }
  return count <= kEdgePixels ? "" : std::to_string(count) + " pixels differ:" + first;
}

class OverlayLook : public plavo_test::ProgramFolders {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.usable()) << "no X display or no XTEST";
    ASSERT_NE(xcb, nullptr);
    plavo_lib::settings::Settings s;
    s.welcome_shown = true;
    s.after_capture = {.show = false, .copy = false, .save = false};
    s.hotkeys.any_window = "CmdOrCtrl+Shift+4";
    std::filesystem::create_directories(settings_file.parent_path());
    std::ofstream(settings_file) << plavo_lib::settings::write_settings_pretty(s).value();
    input.move(kAsideX, kAsideY);
    desktop();
  }
  void TearDown() override {
    if (xmessage > 0) {
      kill(xmessage, SIGTERM);
      waitpid(xmessage, nullptr, 0);
    }
    xcb_disconnect(xcb);
  }

  // Blocks of flat colours across the places the pictures are taken from.
  void desktop() {
    const auto file = root / "desktop.png";
    const std::string command =
        "convert -size 3200x1080 xc:'#d8dee6' -fill '#fbfbfb' -draw 'rectangle 100,80 420,330' -fill '#3b6ea8' "
        "-draw 'rectangle 250,200 700,260' -fill '#e0a030' -draw 'rectangle 480,300 640,520' -fill '#202428' "
        "-draw 'rectangle 150,380 330,460' " + file.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // It sets the background and still answers 1.
    plavo_test::run_command("timeout 10 display -window root " + file.string() + " 2>/dev/null");
  }

  void started(const Plavo& plavo) {
    ASSERT_TRUE(wait_for([] { return plavo_test::find_window("Plavo") != 0; }, 30s)) << slurp(output);
    std::this_thread::sleep_for(4s);
    ASSERT_TRUE(plavo.alive()) << slurp(output);
  }

  // Presses the shortcut, waits until the display under (x, y) shows the shade there, and puts the
  // pointer there once the page follows it: `beside` changes (the magnifier, a window's highlight).
  void open(KeySym key, int x, int y, std::optional<Area> watched = {}) {
    const RgbaImage before = read_screen(xcb, {x, y, 1, 1});
    input.press_control_shift(key);
    ASSERT_TRUE(wait_for([&] { return read_screen(xcb, {x, y, 1, 1}).pixels != before.pixels; }, 20s))
        << slurp(output);
    const Area beside = watched.value_or(Area{x + 30, y + 30, 100, 100});
    const RgbaImage shaded = read_screen(xcb, beside);
    int nudge = 0;
    ASSERT_TRUE(wait_for([&] {
      input.move(x + (++nudge & 1), y);
      std::this_thread::sleep_for(50ms);
      return read_screen(xcb, beside).pixels != shaded.pixels;
    }, 20s)) << slurp(output);
    input.move(x, y);
  }


  // The area once it has stopped changing: the same for three reads in a row (a loaded machine
  // may hold the page's last paint back for a while).
  RgbaImage settled(Area a) {
    RgbaImage last = read_screen(xcb, a);
    for (int i = 0, same = 0; i < 100 && same < 3; ++i) {
      std::this_thread::sleep_for(200ms);
      RgbaImage now = read_screen(xcb, a);
      same = now.pixels == last.pixels ? same + 1 : 0;
      last = std::move(now);
    }
    return last;
  }

  void expect_look(const std::string& name, Area a) {
    const RgbaImage seen = settled(a);
    if (const char* folder = std::getenv("PLAVO_OVERLAY_LOOK_WRITE")) {
      auto png = plavo_lib::capture::encoders::encode_png(seen);
      ASSERT_TRUE(png);
      std::ofstream(std::filesystem::path(folder) / (name + ".png"), std::ios::binary)
          .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
      return;
    }
    std::ifstream in(std::filesystem::path(PLAVO_SOURCE_DIR) / "core/tests/lib/fixtures/overlay_look" / (name + ".png"),
                     std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto want = plavo_lib::capture::decode_image(bytes);
    ASSERT_TRUE(want) << name;
    const std::string found = differences(seen, **want);
    EXPECT_EQ(found, "") << name << ": seen in " << kept_picture(name, seen);
  }

  // The picture seen, in a folder of its own that outlives the test; its path.
  static std::string kept_picture(const std::string& name, const RgbaImage& seen) {
    auto png = plavo_lib::capture::encoders::encode_png(seen);
    std::string folder = (std::filesystem::temp_directory_path() / "plavo-overlay-look-XXXXXX").string();
    if (!png || mkdtemp(folder.data()) == nullptr) return "no file";
    const auto file = std::filesystem::path(folder) / (name + ".png");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    return file.string();
  }

  // Another program's window over `a` for a moment, as a menu or a notice would be; the overlay
  // then draws what it had there again.
  void cover_for_a_moment(Area a) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
    const xcb_window_t cover = xcb_generate_id(xcb);
    const std::uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(xcb, XCB_COPY_FROM_PARENT, cover, screen->root, std::int16_t(a.x), std::int16_t(a.y),
                      std::uint16_t(a.width), std::uint16_t(a.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(xcb, cover);
    xcb_flush(xcb);
    const Area middle{a.x + a.width / 2, a.y + a.height / 2, 1, 1};
    const auto black = [&] {
      const RgbaImage seen = read_screen(xcb, middle);
      return seen.pixels.size() == 4 && seen.pixels[0] == 0 && seen.pixels[1] == 0 && seen.pixels[2] == 0;
    };
    EXPECT_TRUE(wait_for(black, 5s));
    xcb_destroy_window(xcb, cover);
    xcb_flush(xcb);
    // A loaded machine may draw it late; the look is compared once it has begun.
    EXPECT_TRUE(wait_for([&] { return !black(); }, 10s));
  }

  void cancel() {
    input.button(true, 3);
    input.button(false, 3);
    input.move(kAsideX, kAsideY);
    std::this_thread::sleep_for(1s);
  }

  // A drag from where the pointer is to `to` in 20 steps, the button still held at the end, until
  // the middle of the dragged area shows clear.
  void drag(int fx, int fy, int tx, int ty, const RgbaImage& desktop_middle) {
    input.button(true);
    for (int i = 1; i <= 20; ++i) {
      input.move(fx + (tx - fx) * i / 20, fy + (ty - fy) * i / 20);
      std::this_thread::sleep_for(15ms);
    }
    const Area middle{(fx + tx) / 2, (fy + ty) / 2, 1, 1};
    EXPECT_TRUE(wait_for([&] { return read_screen(xcb, middle).pixels == desktop_middle.pixels; }, 10s))
        << "the dragged area did not clear";
  }

  plavo_test::XTestInput input;
  xcb_connection_t* xcb = xcb_connect(nullptr, nullptr);
  pid_t xmessage = 0;
};

TEST_F(OverlayLook, DragHoverAndWindowLookAsThePageDrewThem) {
  Plavo plavo(config, state, output);
  started(plavo);

  // A drag to the right and down, its edges across the blocks, size label and magnifier in view.
  const RgbaImage middle = read_screen(xcb, {380, 285, 1, 1});
  open(XK_2, 200, 150);
  drag(200, 150, 560, 420, middle);
  expect_look("area_drag", {150, 100, 620, 520});
  input.button(false);  // the selection goes
  std::this_thread::sleep_for(1s);

  // Hovering: the guides across, the magnifier beside the pointer.
  open(XK_2, 300, 250);
  expect_look("area_hover", {150, 150, 400, 300});
  // Covered across the horizontal guide, away from the pointer, and uncovered again.
  cover_for_a_moment({160, 230, 100, 60});
  expect_look("area_hover", {150, 150, 400, 300});
  input.move(600, 450);
  expect_look("area_hover_moved", {150, 150, 650, 500});
  cancel();

  // A window to pick, highlighted with its label.
  char* argv[] = {const_cast<char*>("xmessage"), const_cast<char*>("-geometry"), const_cast<char*>("320x180+260+220"),
                  const_cast<char*>("Fenster"), nullptr};
  ASSERT_EQ(posix_spawnp(&xmessage, "xmessage", nullptr, nullptr, argv, environ), 0);
  ASSERT_TRUE(wait_for([] { return plavo_test::find_window("xmessage") != 0; }, 10s));
  std::this_thread::sleep_for(1s);
  open(XK_4, 400, 300, Area{300, 300, 1, 1});
  expect_look("window_hover", {200, 160, 450, 320});
  cancel();
}

TEST_F(OverlayLook, DragLooksAsThePageDrewItAtScaleTwo) {
  setenv("GDK_SCALE", "2", 1);
  Plavo plavo(config, state, output);
  unsetenv("GDK_SCALE");
  started(plavo);
  const RgbaImage middle = read_screen(xcb, {381, 286, 1, 1});
  open(XK_2, 201, 151);
  drag(201, 151, 561, 421, middle);
  expect_look("area_drag_scale_2", {150, 100, 620, 520});
  input.button(false);
  std::this_thread::sleep_for(1s);
}

}  // namespace
