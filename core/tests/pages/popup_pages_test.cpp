// The pin and welcome pages in WebKitGTK windows, handled with the real pointer.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <optional>
#include <string>
#include <utility>

#include <gtk/gtk.h>

#include "program_pages.h"
#include "windows/windows.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The text of the tooltip this process shows, empty when none is shown.
std::string shown_tooltip() {
  std::string text;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next) {
    auto* window = GTK_WIDGET(w->data);
    if (gtk_window_get_type_hint(GTK_WINDOW(window)) != GDK_WINDOW_TYPE_HINT_TOOLTIP || !gtk_widget_get_mapped(window))
      continue;
    std::vector<GtkWidget*> pending{window};
    while (!pending.empty()) {
      GtkWidget* widget = pending.back();
      pending.pop_back();
      if (GTK_IS_LABEL(widget)) text += gtk_label_get_text(GTK_LABEL(widget));
      if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), [](GtkWidget* child, gpointer list) {
          static_cast<std::vector<GtkWidget*>*>(list)->push_back(child);
        }, &pending);
    }
    if (text.empty()) text = "?";
  }
  g_list_free(windows);
  return text;
}

// A pin smaller than its menu, where it opens and where it is right-clicked.
struct SmallPin {
  const char* name;
  std::uint32_t width, height;
  int x, y;              // where the pin opens
  int press_x, press_y;  // where it is right-clicked, from its corner
  plavo_test::XGeometry display;
  int clean_from_x;  // the image's columns from here on lie clear of the menu and its shadow; -1: none
};

class PinPage : public ProgramPages {
 protected:
  // A pin of 200 x 150 at (300, 200) showing its image; returns its label.
  std::string open_pin() { return open_pin(add_shot(200, 150)); }
  // A pin of the shot's size at (x, y).
  std::string open_pin(const plavo_lib::shots::ShotInfo& info, int x = 300, int y = 200) {
    const std::string label = "pin-" + std::to_string(info.id);
    const int width = static_cast<int>(info.width);
    const plavo_lib::windows::Rect rect{double(x), double(y), double(info.width), double(info.height)};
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
  // Right-clicks the pin at (dx, dy) from its top-left corner and waits until the window shows the
  // whole menu: gives the window's geometry then and, from the page, the view's size and the
  // menu's and the image's boxes [left, top, width, height] in the window.
  std::pair<std::optional<plavo_test::XGeometry>, json> open_menu(const std::string& label, int dx, int dy) {
    auto g = geometry(label);
    if (!g) return {};
    xdotool("mousemove " + at(*g, dx, dy) + " sleep 0.3 click 3");
    json shown;
    plavo_test::pump_until([&] {
      shown = ask(label, kShownMenu);
      g = geometry(label);
      return shown.is_object() && g && shown["view"] == json{g->width, g->height};
    }, 15s);
    return {g, shown};
  }
  void take(const std::string& label, const std::string& item) {
    const auto g = geometry(label);
    const auto where = menu_item(label, item);
    ASSERT_TRUE(g && where) << item;
    xdotool("mousemove " + at(*g, where->first, where->second) + " sleep 0.3 click 1");
  }
  // The window comes to `box` on the screen, and the image fills it.
  void expect_image_fills(const std::string& label, const plavo_test::XGeometry& box) {
    std::optional<plavo_test::XGeometry> g;
    EXPECT_TRUE(plavo_test::pump_until([&] {
      g = geometry(label);
      return g && g->x == box.x && g->y == box.y && g->width == box.width && g->height == box.height;
    }, 10s)) << (g ? std::to_string(g->x) + " " + std::to_string(g->y) + " " + std::to_string(g->width) + "x" +
                         std::to_string(g->height)
                   : "no window");
    EXPECT_EQ(ask_until(label, kImageFills, true), true);
  }
  // The image keeps its size and place on the screen, and the whole menu lies on the display.
  void expect_menu_beside_image(const SmallPin& c, const plavo_test::XGeometry& opened, const plavo_test::XGeometry& g,
                                const json& shown) {
    const auto& image = shown["image"];
    EXPECT_EQ(json({g.x + image[0].get<int>(), g.y + image[1].get<int>(), image[2], image[3]}),
              json({opened.x, opened.y, c.width, c.height}));
    const auto& menu = shown["menu"];
    const double left = g.x + menu[0].get<double>(), top = g.y + menu[1].get<double>();
    EXPECT_EQ(json({left >= c.display.x, top >= c.display.y,
                    left + menu[2].get<double>() <= c.display.x + c.display.width,
                    top + menu[3].get<double>() <= c.display.y + c.display.height}),
              json({true, true, true, true}))
        << shown.dump();
    // The grown window's top-right corner lies beside image and menu: the desktop shows there, not
    // the window's transparent pixels (black where no compositor runs).
    const auto corner = screen_pixels({g.x + g.width - 1, g.y, 1, 1});
    EXPECT_EQ(std::vector<int>(corner.begin(), corner.end()), (std::vector<int>{0x7f, 0xbf, 0x7f}));
    if (c.clean_from_x >= 0) {
      const plavo_test::XGeometry clear{opened.x + c.clean_from_x, opened.y, int(c.width) - c.clean_from_x,
                                        int(c.height)};
      const auto pixels = screen_pixels(clear);
      EXPECT_FALSE(pixels.empty());
      int differing = 0;
      for (int row = 0; row < clear.height; ++row)
        for (int col = 0; col < clear.width; ++col) {
          const auto* p = &pixels[std::size_t(row * clear.width + col) * 3];
          const int want[] = {c.clean_from_x + col, row, 100};
          for (int i = 0; i < 3; ++i) differing += std::abs(p[i] - want[i]) > 1;
        }
      EXPECT_EQ(differing, 0) << "the image moved or stretched";
    }

  }
  static constexpr const char* kShownMenu =
      "(() => { const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };"
      " const m = document.querySelector('.context-menu');"
      " if (!m || getComputedStyle(m).visibility === 'hidden') return null; const menu = box(m);"
      " if (menu[0] < 0 || menu[1] < 0 || menu[0] + menu[2] > innerWidth || menu[1] + menu[3] > innerHeight) return null;"
      " return { view: [innerWidth, innerHeight], menu, image: box(document.querySelector('.pin-surface')) }; })()";
  static constexpr const char* kImageFills =
      "(() => { const r = document.querySelector('.pin-surface').getBoundingClientRect();"
      " return [r.left, r.top, r.width, r.height].join() === [0, 0, innerWidth, innerHeight].join(); })()";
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

// A pin smaller than its menu grows its window to hold the whole menu on the display, beside the
// image, which keeps its size and place; "Kopieren" copies the image, and the window goes back.
TEST_F(PinPage, APinSmallerThanItsMenuShowsAllOfItAndCopies) {

  const SmallPin cases[] = {
      {"the smallest pin", 2, 2, 300, 200, 1, 1, {0, 0, 1920, 1080}, -1},
      // The menu turns left and up there, over the image's top-left corner.
      {"a pin in the left display's bottom-right corner", 120, 60, 1920 - 120, 1080 - 60, 20, 10, {0, 0, 1920, 1080},
       60},
  };
  ASSERT_EQ(served_output("xsetroot -solid '#7fbf7f' 2>&1"), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string label = open_pin(add_shot(c.width, c.height), c.x, c.y);
    const auto opened = geometry(label);
    ASSERT_TRUE(opened);
    const auto [g, shown] = open_menu(label, c.press_x, c.press_y);
    const bool whole = g && shown.is_object();
    EXPECT_TRUE(whole) << "no window shows the whole menu";
    if (whole) expect_menu_beside_image(c, *opened, *g, shown);
    take(label, "Kopieren");
    char size[17];
    std::snprintf(size, sizeof size, "%08x%08x", c.width, c.height);
    const std::string png = std::string("89504e470d0a1a0a0000000d49484452") + size;
    std::string head;
    EXPECT_TRUE(plavo_test::pump_until([&] { return (head = clipboard_png_head()).starts_with(png); }, 10s)) << head;
    expect_image_fills(label, {opened->x, opened->y, opened->width, opened->height});
  }
}

// The zooms size the pin from its image also when chosen from a grown window: 200 % doubles it in
// its place, and 100 % brings back the size it opened at.
TEST_F(PinPage, ZoomsChosenFromAGrownWindowSizeThePinFromItsImage) {
  const std::string label = open_pin(add_shot(120, 60));
  const auto opened = geometry(label);
  ASSERT_TRUE(opened);
  const std::tuple<const char*, int, int> zooms[] = {{"200 %", 240, 120}, {"100 %", 120, 60}};
  for (const auto& [item, width, height] : zooms) {
    SCOPED_TRACE(item);
    const auto [g, shown] = open_menu(label, 30, 20);
    ASSERT_TRUE(g && shown.is_object()) << shown.dump();
    EXPECT_GT(g->height, height) << "the window grew for the menu";
    take(label, item);
    expect_image_fills(label, {opened->x, opened->y, width, height});
  }
}

// Escape on a pin grown for its open menu closes the menu, and the pin is back at its size; the
// next Escape closes the pin.
TEST_F(PinPage, EscapeClosesTheOpenMenuFirstAndThenThePin) {
  const std::string label = open_pin(add_shot(120, 60));
  const auto opened = geometry(label);
  ASSERT_TRUE(opened);
  const auto [g, shown] = open_menu(label, 30, 20);
  ASSERT_TRUE(g && shown.is_object()) << shown.dump();
  xdotool("key Escape");
  EXPECT_EQ(ask_until(label, "document.querySelector('.context-menu') === null", true), true);
  expect_image_fills(label, {opened->x, opened->y, 120, 60});
  ASSERT_NE(app.get_window(label), nullptr) << "Escape closed the pin instead of its menu";
  xdotool("key Escape");
  EXPECT_TRUE(plavo_test::pump_until([&] { return app.get_window(label) == nullptr; }, 5s));
}

// A right click that comes with the pointer onto the pin: WebKit names the surface's tooltip only
// after the press has opened the menu and the surface has lost its title.
TEST_F(PinPage, NoTooltipCoversTheOpenMenuAndItIsBackOnceTheMenuCloses) {
  const std::string label = open_pin(add_shot(320, 260));
  const auto g = geometry(label);
  ASSERT_TRUE(g);
  xdotool("mousemove " + at(*g, -40, -40) + " sleep 0.5 mousemove " + at(*g, 40, 30) + " click 3");
  ASSERT_TRUE(plavo_test::pump_until([&] { return ask(label, kShownMenu).is_object(); }, 15s));
  // A tooltip shows half a second after it is asked for; four times as long shows none.
  std::string seen;
  plavo_test::pump_until([&] { return !(seen = shown_tooltip()).empty(); }, 2s);
  EXPECT_EQ(seen, "") << "a tooltip over the open menu";

  // A press on the image closes the menu; the pointer moves on, and the tooltip is back.
  xdotool("mousemove " + at(*g, 280, 230) + " click 1 sleep 0.2 mousemove_relative 4 4");
  EXPECT_EQ(ask_until(label, "document.querySelector('.context-menu') === null", true), true);
  EXPECT_TRUE(plavo_test::pump_until([&] { return !(seen = shown_tooltip()).empty(); }, 10s));
  EXPECT_EQ(seen, "Ziehen verschiebt, Rechtsklick zeigt Optionen, Doppelklick schließt");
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
