// The pin and welcome pages in WebKitGTK windows, handled with the real pointer.

#include <string>

#include "program_pages.h"
#include "windows/windows.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class PinPage : public ProgramPages {
 protected:
  // A pin of 200 x 150 at (300, 200) showing its image; returns its label.
  std::string open_pin() {
    const auto info = add_shot(200, 150);
    const std::string label = "pin-" + std::to_string(info.id);
    EXPECT_TRUE(plavo_lib::windows::open_pin(app, info.id, {300, 200, 200, 150}).has_value());
    EXPECT_EQ(ask_until(label, "document.querySelector('.pin-surface img')?.complete === true", true), true);
    EXPECT_TRUE(plavo_test::pump_until([&] {
      auto g = geometry(label);
      return g && g->viewable && g->width == 200;
    }, 10s));
    return label;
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
