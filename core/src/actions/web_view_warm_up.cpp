#include "actions/web_view_warm_up.h"

#include <vector>

#include "capture/capture.h"
#include "framework/log.h"
#include "framework/web_engine.h"
#include "windows/windows.h"

namespace plavo_lib::actions {
namespace {

constexpr unsigned kStandbyAfterEditorMs = 3000;

std::vector<settings::Rect> display_frames() {
  std::vector<settings::Rect> frames;
  auto displays = capture::default_capture_source().displays();
  if (!displays) {
    log::target("plavo_lib::actions").warn("Bildschirme nicht lesbar, keine Auswahl vorbereitet: {}", displays.error());
    return frames;
  }
  for (const auto& d : *displays) {
    const double s = capture::divisor_of(d.scale);
    frames.push_back({d.x / s, d.y / s, d.width / s, d.height / s});
  }
  return frames;
}

}  // namespace

void prepare_standby_pages(framework::App& app, unsigned delay_ms) {
  app.when_idle([](framework::App& on) { windows::prepare_standby_windows(on, display_frames()); }, delay_ms);
}

// The tray host and the desktop have the moments after the start to themselves: the web
// engine's start holds the main loop for a while. Its libraries are loaded on a worker before,
// so that the loop answers meanwhile. An editor opening an image at the start has the one web
// process to itself for its first seconds.
void warm_up_web_views(framework::App& app, bool editor_first) {
  if (editor_first) {
    prepare_standby_pages(app, kStandbyAfterEditorMs);
    return;
  }
  app.when_idle([](framework::App& on) { on.workers().submit(framework::load_web_engine); }, 500);
  prepare_standby_pages(app, 1000);
}

}  // namespace plavo_lib::actions
