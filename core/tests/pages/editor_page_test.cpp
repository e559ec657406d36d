// The editor page in a WebKitGTK window, handled with the real pointer.

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "framework/web_processes.h"
#include "program_pages.h"
#include "windows/windows.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class EditorPage : public ProgramPages {
 protected:
  // Opens the editor on a 200 x 120 shot and returns where its canvas lies on the screen.
  plavo_test::XGeometry open_editor() {
    const auto info = add_shot(200, 120);
    shots->make_current(info.id);
    EXPECT_TRUE(plavo_lib::windows::show_editor(app, false).has_value());
    EXPECT_EQ(ask_until("editor", "document.querySelector('canvas.canvas')?.width", 200), 200);
    // Until the window manager has placed the window and the page has laid the canvas out: the
    // same place in two reads in a row.
    std::optional<plavo_test::XGeometry> window;
    json box;
    const auto same_place = [&] {
      const auto now = geometry("editor");
      const auto now_box = ask("editor", "(() => { const r = document.querySelector('canvas.canvas')"
                                         ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()");
      const bool same = now && window && now->viewable && now->x == window->x && now->y == window->y &&
                        now->width == window->width && now->height == window->height && now_box == box;
      window = now;
      box = now_box;
      if (!same) plavo_test::pump_for(100ms);
      return same;
    };
    EXPECT_TRUE(plavo_test::pump_until(same_place, 20s));
    EXPECT_TRUE(window && box.is_array()) << box.dump();
    if (!window || !box.is_array()) return {};
    // Whole pixels inside the canvas, so that (x, y) from here falls on image pixel (x, y).
    return {window->x + static_cast<int>(std::ceil(box[0].get<double>())),
            window->y + static_cast<int>(std::ceil(box[1].get<double>())),
            static_cast<int>(box[2].get<double>()), static_cast<int>(box[3].get<double>()), 0, true};
  }
  static constexpr const char* kReadout =
      "document.querySelector(\".info-item[aria-label^='Farbe']\")?.getAttribute('aria-label')";
  // Makes window `label` the active one, as a click on its frame would, and presses `keys` there.
  void press_in(const std::string& label, const std::string& keys) {
    ASSERT_TRUE(plavo_test::activate_window(app.get_window(label)->x11_id(), true)) << label;
    xdotool("key " + keys);
  }
};

// WebKitGTK ends a captured drag with a leave and a new enter where the button comes up.
TEST_F(EditorPage, ColourReadOutStaysAfterADragAndGoesWhenThePointerLeaves) {
  const auto canvas = open_editor();
  ASSERT_EQ(canvas.width, 200);
  xdotool("mousemove " + at(canvas, 20, 30) + " sleep 0.3 mousedown 1 sleep 0.2 mousemove " + at(canvas, 40, 40) +
          " sleep 0.2 mousemove " + at(canvas, 60, 50) + " sleep 0.3 mouseup 1 sleep 0.3");
  EXPECT_EQ(ask_until("editor", kReadout, "Farbe #3C3264"), json("Farbe #3C3264"));
  xdotool("mousemove " + at(canvas, 60, -10) + " sleep 0.3");
  EXPECT_EQ(ask_until("editor", kReadout, "Farbe —"), json("Farbe —"));
}

// All pages share one web process; when it ends, each page loads again in its window and has the
// keyboard again whenever its window is active, without a click into it.
TEST_F(EditorPage, PagesLoadedAgainAfterTheirWebProcessEndedHearTheKeyboard) {
  const auto saves = home / "Bilder";
  std::filesystem::create_directories(saves);
  auto settings = store->get();
  settings.save_folder = saves;
  ASSERT_TRUE(store->save(settings).has_value());
  // The saved images, not the temporary files they are written through.
  const auto saved = [&] {
    return std::ranges::count_if(std::filesystem::directory_iterator(saves),
                                 [](const auto& file) { return !file.path().filename().string().starts_with('.'); });
  };
  ASSERT_TRUE(plavo_lib::windows::show_settings_window(app).has_value());
  ASSERT_EQ(open_editor().width, 200);
  press_in("editor", "ctrl+s");
  ASSERT_TRUE(plavo_test::pump_until([&] { return saved() == 1; }, 20s)) << "Ctrl+S saved nothing before";

  const std::string fresh = "window.__plavo_old_page === undefined";
  for (const auto* label : {"editor", "settings"}) ASSERT_EQ(ask(label, "window.__plavo_old_page = true"), true);
  const auto processes = plavo_test::web_processes();
  ASSERT_EQ(processes.size(), 1u);
  kill(processes.front(), SIGKILL);
  for (const auto* label : {"editor", "settings"}) ASSERT_EQ(ask_until(label, fresh, true), true) << label;
  ASSERT_EQ(ask_until("editor", "document.querySelector('canvas.canvas')?.width", 200), 200);

  // Another window active and then the editor again, as a user comes back to it.
  press_in("settings", "shift");
  EXPECT_EQ(ask_until("settings", "document.hasFocus()", true), true) << "the settings page has no focus";
  press_in("editor", "ctrl+s");
  EXPECT_TRUE(plavo_test::pump_until([&] { return saved() == 2; }, 20s)) << "Ctrl+S saved nothing after the reload";
  EXPECT_EQ(ask("editor", "document.hasFocus()"), true);
}

}  // namespace
