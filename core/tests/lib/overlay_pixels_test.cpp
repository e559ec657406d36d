// What the X server shows of the overlays, read from its pixels while a selection opens: the first
// pixels are the new frozen frame under the shade, on every display, and a drag started the
// moment they show reaches the page.

#include <gtest/gtest.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "plavo_process.h"
#include "settings/settings_json.h"
#include "support/x11_props.h"
// After gtest, whose names Xlib's macros would hide.
#include "support/xtest_input.h"

namespace {

using namespace std::chrono_literals;
using plavo_test::Plavo;
using plavo_test::run_command;
using plavo_test::slurp;
using plavo_test::wait_for;
using Clock = std::chrono::steady_clock;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool near(Rgb o, int tolerance) const {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
  }
  std::string text() const { return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b); }
};

// A colour under the overlay's shade, black of alpha 0x47, rounded as painting rounds.
Rgb shaded(Rgb c) {
  auto keep = [](int v) {
    const int t = v * (255 - 0x47) + 0x80;
    return (t + (t >> 8)) >> 8;
  };
  return {keep(c.r), keep(c.g), keep(c.b)};
}

struct Point {
  int x, y;
};

// Below the right display, on no display: the pages hear nothing of a pointer there, so neither
// guides nor a magnifier cover the points read.
constexpr Point kAside{3100, 1060};

// The X server's pixels, read one at a time.
class ScreenPixels {
 public:
  ScreenPixels() : xcb_(xcb_connect(nullptr, nullptr)) { root_ = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data->root; }
  ~ScreenPixels() { xcb_disconnect(xcb_); }
  ScreenPixels(const ScreenPixels&) = delete;
  ScreenPixels& operator=(const ScreenPixels&) = delete;

  Rgb pixel(Point p) {
    auto* reply = xcb_get_image_reply(
        xcb_, xcb_get_image(xcb_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(p.x), std::int16_t(p.y), 1, 1, ~0u),
        nullptr);
    if (reply == nullptr) return {-1, -1, -1};
    const std::uint8_t* d = xcb_get_image_data(reply);
    Rgb c{d[2], d[1], d[0]};
    std::free(reply);
    return c;
  }
  std::vector<Rgb> pixels(const std::vector<Point>& points) {
    std::vector<Rgb> out;
    for (Point p : points) out.push_back(pixel(p));
    return out;
  }
  // A grid of points inside every monitor.
  std::vector<Point> monitor_grid() {
    std::vector<Point> out;
    auto* reply = xcb_randr_get_monitors_reply(xcb_, xcb_randr_get_monitors(xcb_, root_, 1), nullptr);
    if (reply == nullptr) return out;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it)) {
      const auto& m = *it.data;
      for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 3; ++j) out.push_back({m.x + m.width * (2 * i - 1) / 8 + 3, m.y + m.height * j / 4 + 3});
    }
    std::free(reply);
    return out;
  }

 private:
  xcb_connection_t* xcb_;
  xcb_window_t root_ = 0;
};

class OverlayPixels : public plavo_test::ProgramFolders {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.usable()) << "no X display or no XTEST";
    plavo_lib::settings::Settings s;
    s.welcome_shown = true;
    s.after_capture = {.show = false, .copy = false, .save = false};
    std::filesystem::create_directories(settings_file.parent_path());
    std::ofstream(settings_file) << plavo_lib::settings::write_settings_pretty(s).value();
    input.move(kAside.x, kAside.y);
  }

  // Waits for the tray icon and for the pages kept ready after the start.
  void started(const Plavo& plavo) {
    ASSERT_TRUE(wait_for([] { return plavo_test::find_window("Plavo") != 0; }, 30s)) << slurp(output);
    std::this_thread::sleep_for(4s);
    ASSERT_TRUE(plavo.alive()) << slurp(output);
  }

  // Shows a radial gradient from colour `inner` to `outer` on the root window.
  void show_desktop(const std::string& inner, const std::string& outer) {
    const auto file = root / "desktop.png";
    const std::string size = run_command("xdpyinfo | awk '/dimensions:/ { printf \"%s\", $2 }'");
    ASSERT_EQ(std::system(("convert -size " + size + " radial-gradient:'" + inner + "'-'" + outer + "' " +
                           file.string()).c_str()),
              0);
    // It sets the background and still answers 1.
    run_command("timeout 10 display -window root " + file.string() + " 2>/dev/null");
    before = screen.pixels(points);
  }

  // Presses the area shortcut and reads the points until all of them show their colour under the
  // shade; anything else seen on the way (black, an older frame) is returned as a fault.
  std::string first_pixels() {
    std::vector<Rgb> want;
    for (Rgb c : before) want.push_back(shaded(c));
    std::vector<bool> shown(points.size(), false);
    input.press_control_shift(XK_2);
    const auto end = Clock::now() + 30s;
    for (std::size_t left = points.size(); left > 0;) {
      if (Clock::now() > end) return std::to_string(left) + " points never showed the frame";
      for (std::size_t i = 0; i < points.size(); ++i) {
        const Rgb now = screen.pixel(points[i]);
        if (now.near(want[i], 1)) {
          if (!shown[i]) --left;
          shown[i] = true;
        } else if (shown[i] || !now.near(before[i], 2)) {
          return "point " + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + " showed " + now.text() +
                 " (before " + before[i].text() + ", frame " + want[i].text() + ")";
        }
      }
    }
    return "";
  }

  // The points keep their colour under the shade for a while: the page's paint lands on them.
  std::string stays_shaded(std::chrono::milliseconds span) {
    const auto end = Clock::now() + span;
    while (Clock::now() < end)
      for (std::size_t i = 0; i < points.size(); ++i)
        if (Rgb now = screen.pixel(points[i]); !now.near(shaded(before[i]), 1))
          return "point " + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + " turned " + now.text() +
                 " (frame " + shaded(before[i]).text() + ")";
    return "";
  }

  // With the right button on an overlay, as no overlay has the keyboard while the pointer is aside.
  void cancel() {
    input.move(1000, 500);
    input.button(true, 3);
    input.button(false, 3);
    input.move(kAside.x, kAside.y);
    wait_gone();
  }
  void wait_gone() {
    EXPECT_TRUE(wait_for([&] {
      auto now = screen.pixels(points);
      for (std::size_t i = 0; i < points.size(); ++i)
        if (!now[i].near(before[i], 2)) return false;
      return true;
    }, 10s)) << "the overlays did not go";
  }

  plavo_test::XTestInput input;
  ScreenPixels screen;
  std::vector<Point> points = screen.monitor_grid();
  std::vector<Rgb> before;
};

TEST_F(OverlayPixels, TheFirstPixelsShownAreTheNewFrameAlsoRightAfterAnotherSelection) {
  ASSERT_EQ(points.size(), 24u) << "two monitors expected";
  Plavo plavo(config, state, output);
  started(plavo);
  struct Round {
    const char* inner;
    const char* outer;
    const char* when;
  };
  for (const Round& round : {Round{"#f0e040", "#2040c0", "first"}, Round{"#40f0a0", "#c02060", "right after"},
                             Round{"#ffffff", "#604020", "again right after"}}) {
    SCOPED_TRACE(round.when);
    show_desktop(round.inner, round.outer);
    EXPECT_EQ(first_pixels(), "") << slurp(output);
    EXPECT_EQ(stays_shaded(600ms), "");
    cancel();
  }
}

TEST_F(OverlayPixels, TheFirstPixelsShownAreTheNewFrameAtScaleTwo) {
  setenv("GDK_SCALE", "2", 1);
  Plavo plavo(config, state, output);
  unsetenv("GDK_SCALE");
  started(plavo);
  show_desktop("#e0f0ff", "#803000");
  EXPECT_EQ(first_pixels(), "") << slurp(output);
  EXPECT_EQ(stays_shaded(600ms), "");
  cancel();
}

TEST_F(OverlayPixels, ADragStartedTheMomentTheOverlayShowsReachesThePage) {
  Plavo plavo(config, state, output);
  started(plavo);
  show_desktop("#f0f0f0", "#305070");
  // Inside the drag from 100,100 to 900,700, away from its size label.
  const std::vector<Point> inside{{300, 300}, {500, 400}, {800, 600}};
  const auto undimmed = screen.pixels(inside);
  input.move(100, 100);
  ASSERT_EQ(first_pixels(), "") << slurp(output);
  input.button(true);
  input.move(500, 400);
  input.move(900, 700);
  // The page draws the dragged area clear of the shade.
  EXPECT_TRUE(wait_for([&] {
    auto now = screen.pixels(inside);
    for (std::size_t i = 0; i < inside.size(); ++i)
      if (!now[i].near(undimmed[i], 2)) return false;
    return true;
  }, 10s)) << slurp(output);
  input.press(XK_Escape);
  input.button(false);
  input.move(kAside.x, kAside.y);
  wait_gone();
}

}  // namespace
