// The editor page in a WebKitGTK window, handled with the real pointer.

#include <cmath>
#include <string>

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
    plavo_test::pump_for(500ms);
    const auto window = geometry("editor");
    const auto box = ask("editor", "(() => { const r = document.querySelector('canvas.canvas').getBoundingClientRect();"
                                   " return [r.left, r.top, r.width, r.height]; })()");
    EXPECT_TRUE(window && box.is_array()) << box.dump();
    if (!window || !box.is_array()) return {};
    // Whole pixels inside the canvas, so that (x, y) from here falls on image pixel (x, y).
    return {window->x + static_cast<int>(std::ceil(box[0].get<double>())),
            window->y + static_cast<int>(std::ceil(box[1].get<double>())),
            static_cast<int>(box[2].get<double>()), static_cast<int>(box[3].get<double>()), 0, true};
  }
  static constexpr const char* kReadout =
      "document.querySelector(\".info-item[aria-label^='Farbe']\")?.getAttribute('aria-label')";
  json readout() { return ask("editor", kReadout); }
};

// WebKitGTK ends a captured drag with a leave and a new enter where the button comes up.
TEST_F(EditorPage, ColourReadOutStaysAfterADragAndGoesWhenThePointerLeaves) {
  const auto canvas = open_editor();
  ASSERT_EQ(canvas.width, 200);
  xdotool("mousemove " + at(canvas, 20, 30) + " sleep 0.3 mousedown 1 sleep 0.2 mousemove " + at(canvas, 40, 40) +
          " sleep 0.2 mousemove " + at(canvas, 60, 50) + " sleep 0.3 mouseup 1 sleep 0.3");
  plavo_test::pump_for(500ms);
  EXPECT_EQ(readout(), json("Farbe #3C3264"));
  xdotool("mousemove " + at(canvas, 60, -10) + " sleep 0.3");
  EXPECT_EQ(ask_until("editor", kReadout, "Farbe —"), json("Farbe —"));
}

}  // namespace
