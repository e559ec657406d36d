// The pin and welcome pages in WebKitGTK windows, handled with the real pointer.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "program_pages.h"
#include "windows/windows.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class PinPage : public ProgramPages {
 protected:
  // A pin of 200 x 150 at (300, 200) showing its image; returns its label.
  std::string open_pin() { return open_pin(add_shot(200, 150)); }
  // A pin of the shot's size at (300, 200).
  std::string open_pin(const plavo_lib::shots::ShotInfo& info) {
    const std::string label = "pin-" + std::to_string(info.id);
    const int width = static_cast<int>(info.width);
    const plavo_lib::windows::Rect rect{300, 200, double(info.width), double(info.height)};
    EXPECT_TRUE(plavo_lib::windows::open_pin(app, info.id, rect).has_value());
    EXPECT_EQ(ask_until(label, "document.querySelector('.pin-surface img')?.complete === true", true), true);
    EXPECT_TRUE(plavo_test::pump_until([&] {
      auto g = geometry(label);
      return g && g->viewable && g->width == width;
    }, 10s));
    return label;
  }
  // Where the menu item `name` of the open menu lies, from the window's top-left corner.
  std::optional<std::pair<int, int>> menu_item(const std::string& label, const std::string& name) {
    const std::string where = "(() => { const b = [...document.querySelectorAll('.context-menu button')]"
                              ".find((b) => b.textContent === " + json(name).dump() + "); if (!b) return null;"
                              " const r = b.getBoundingClientRect(); return [Math.round(r.left + 20),"
                              " Math.round(r.top + r.height / 2)]; })()";
    json at;
    plavo_test::pump_until([&] { return (at = ask(label, where)).is_array(); }, 15s);
    if (!at.is_array()) return std::nullopt;
    return std::pair{at[0].get<int>(), at[1].get<int>()};
  }
};

TEST_F(PinPage, DoubleClickClosesAndAPressThatMovesDragsTheWindow) {
  const std::string label = open_pin();
  const auto start = geometry(label);
  ASSERT_TRUE(start);

  // Press, move 60 right and 40 down in steps, release: the window follows the pointer. The page
  // asks for the move after the second step; a busy machine is given time for that.
  xdotool("mousemove " + at(*start, 100, 75) + " sleep 0.3 mousedown 1 sleep 0.2 mousemove " + at(*start, 103, 77) +
          " sleep 0.2 mousemove " + at(*start, 120, 90) + " sleep 0.8 mousemove " + at(*start, 140, 105) +
          " sleep 0.2 mousemove " + at(*start, 160, 115) + " sleep 0.3 mouseup 1 sleep 0.3");
  std::optional<plavo_test::XGeometry> moved;
  EXPECT_TRUE(plavo_test::pump_until([&] {
    moved = geometry(label);
    return moved && moved->x != start->x;
  }, 5s));
  ASSERT_TRUE(moved);
  // Behind the pointer by at most the few pixels the move waits for.
  EXPECT_NEAR(moved->x - start->x, 60, 6);
  EXPECT_NEAR(moved->y - start->y, 40, 6);
  ASSERT_NE(app.get_window(label), nullptr) << "a drag does not close the pin";

  xdotool("mousemove " + at(*moved, 100, 75) + " sleep 0.3 click --repeat 2 --delay 120 1");
  EXPECT_TRUE(plavo_test::pump_until([&] { return app.get_window(label) == nullptr; }, 5s))
      << "a double click closes the pin";
}

// A translucent pin of one colour: after each closed menu every pixel of the window is that colour
// at half its opacity (without a compositing window manager the screen shows the colour halved).
TEST_F(PinPage, AClosedMenuLeavesNothingOnATranslucentPin) {
  const std::string label = open_pin(add_plain_shot(320, 260, {200, 60, 20}));
  const auto g = geometry(label);
  ASSERT_TRUE(g);
  const std::uint8_t half[] = {100, 30, 10};
  const auto uniform = [&](const char* when) {
    // The pointer off the pin, so that no tooltip covers it; a busy machine may paint late, but a
    // menu left behind stays.
    xdotool("mousemove " + at(*g, -40, -40));
    std::size_t differing = 0;
    const bool clean = plavo_test::pump_until([&] {
      const auto pixels = screen_pixels(*g);
      differing = pixels.empty() ? std::size_t(-1) : 0;
      for (std::size_t i = 0; i < pixels.size(); i += 3)
        if (!std::equal(&pixels[i], &pixels[i + 3], half, [](int a, int b) { return std::abs(a - b) <= 1; }))
          ++differing;
      return differing == 0;
    }, 15s);
    EXPECT_TRUE(clean) << when << ": " << differing << " pixels differ";
  };
  xdotool("mousemove " + at(*g, 20, 20) + " sleep 0.3 click 3");
  auto item = menu_item(label, "Halbtransparent");
  ASSERT_TRUE(item);
  xdotool("mousemove " + at(*g, item->first, item->second) + " sleep 0.3 click 1");
  uniform("after Halbtransparent");
  for (int round = 0; round < 2; ++round) {
    xdotool("mousemove " + at(*g, 60 + 40 * round, 30) + " sleep 0.3 click 3");
    ASSERT_TRUE(menu_item(label, "Deckend"));
    xdotool("mousemove " + at(*g, 10, 240) + " sleep 0.3 click 1");
    ASSERT_EQ(ask_until(label, "document.querySelector('.context-menu') === null", true), true);
    uniform("after a menu closed");
  }
}

TEST_F(PinPage, MenuOfASmallPinStaysInsideItsWindow) {
  const std::string label = open_pin();
  const auto g = geometry(label);
  ASSERT_TRUE(g);
  xdotool("mousemove " + at(*g, 190, 140) + " sleep 0.3 click 3");
  // Inside on all four sides, and the surface's tooltip is gone.
  const json inside{true, true, true, true, false};
  EXPECT_EQ(ask_until(label,
                      "(() => { const m = document.querySelector('.context-menu'); if (!m) return null;"
                      " const r = m.getBoundingClientRect();"
                      " return [r.left >= 0, r.top >= 0, r.right <= innerWidth, r.bottom <= innerHeight,"
                      " document.querySelector('.pin-surface').hasAttribute('title')]; })()",
                      inside),
            inside);
}

class ThumbnailPage : public ProgramPages {
 protected:
  // The thumbnail of a current 400 x 300 shot, closing by itself when it loses the focus.
  std::optional<plavo_test::XGeometry> open_automatic_thumbnail() {
    auto settings = store->get();
    settings.thumbnail_closing = plavo_lib::settings::ThumbnailClosing::Automatic;
    EXPECT_TRUE(store->save(settings).has_value());
    shots->make_current(add_shot(400, 300).id);
    EXPECT_TRUE(plavo_lib::windows::show_thumbnail(app, {0, 0, 1920, 1080}, 400.0 / 300).has_value());
    EXPECT_EQ(ask_until("thumbnail", "document.querySelector('.thumbnail-image img')?.complete === true", true), true);
    std::optional<plavo_test::XGeometry> g;
    EXPECT_TRUE(plavo_test::pump_until([&] { return (g = geometry("thumbnail")) && g->viewable; }, 10s));
    return g;
  }
};

// The window manager holds the keyboard while it moves a window; that is no loss of focus.
TEST_F(ThumbnailPage, APressOnTheBarMovesAnAutomaticThumbnailAndAnotherWindowClosesIt) {
  const auto start = open_automatic_thumbnail();
  ASSERT_TRUE(start);
  // The status text's place in the bar, held down a while before and after the pointer moves.
  xdotool("mousemove " + at(*start, 160, start->height - 20) + " sleep 0.3 mousedown 1 sleep 1");
  EXPECT_NE(app.get_window("thumbnail"), nullptr) << "a press on the bar closed the thumbnail";
  xdotool("mousemove_relative -- -30 -20 sleep 0.2 mousemove_relative -- -70 -40 sleep 1");
  EXPECT_NE(app.get_window("thumbnail"), nullptr) << "a drag of the bar closed the thumbnail";
  xdotool("mouseup 1 sleep 0.5");
  std::optional<plavo_test::XGeometry> moved;
  EXPECT_TRUE(plavo_test::pump_until([&] { return (moved = geometry("thumbnail")) && moved->x != start->x; }, 5s));
  ASSERT_TRUE(moved) << "the thumbnail went";
  EXPECT_NEAR(moved->x - start->x, -100, 6);
  EXPECT_NEAR(moved->y - start->y, -60, 6);

  ASSERT_TRUE(plavo_lib::windows::show_welcome(app).has_value());
  EXPECT_TRUE(plavo_test::pump_until([&] { return app.get_window("thumbnail") == nullptr; }, 10s))
      << "another window took the focus and the thumbnail stayed";
}

TEST_F(ProgramPages, WelcomeSpeaksOfTheLoginAndThePanel) {
  ASSERT_TRUE(plavo_lib::windows::show_welcome(app).has_value());
  const json texts{"Plavo läuft jetzt im Infobereich der Leiste und wartet auf dein erstes Bildschirmfoto.",
                   "Alle Kürzel kannst du in den Einstellungen ändern. Plavo startet auf Wunsch bei der Anmeldung."};
  EXPECT_EQ(ask_until("welcome",
                      "[document.querySelector('.welcome-lead')?.textContent,"
                      " document.querySelector('.welcome-note')?.textContent]",
                      texts),
            texts);
}

}  // namespace
