/*
 * Prepares the standby windows once the main loop is idle. The displays are read inside the idle
 * callback, not when the request is made, so the frames fit that moment.
 */
#include "windows/standby_pages.h"

#include <vector>

#include "base/log.h"
#include "capture/capture.h"
#include "windows/windows.h"

namespace plavo_lib::windows {
namespace {

std::vector<settings::Rect> display_frames() {
  std::vector<settings::Rect> frames;
  auto displays = capture::default_capture_source().displays();
  if (!displays) {
    log::target("plavo_lib::actions").warn("Bildschirme nicht lesbar, keine Auswahl vorbereitet: {}", displays.error());
    // With no frames the surplus overlays are still trimmed, down to none.
    return frames;
  }
  for (const auto& d : *displays) frames.push_back(capture::logical_frame(d));
  return frames;
}

}  // namespace

void prepare_standby_pages(framework::App& app, unsigned delay_ms) {
  app.when_idle([](framework::App& on) { prepare_standby_windows(on, display_frames()); }, delay_ms);
}

}  // namespace plavo_lib::windows
