/*
 * Starts the code that belongs to an action. dispatch_action asks runs_on_own_thread: the capture
 * actions get their body from capture_body and go to start_worker, while the two window actions
 * run on the calling thread. The two functions must agree, because an action sent to a worker
 * without a case in capture_body would arrive there with an empty body.
 */
#include "actions/dispatch.h"

#include "actions/direct_captures.h"
#include "actions/selection.h"
#include "actions/worker.h"
#include "base/log.h"
#include "settings/store.h"
#include "windows/windows.h"

namespace plavo_lib::actions {
namespace {

using settings::SelectionMode;

ActionBody capture_body(Action action) {
  switch (action) {
    case Action::CaptureFullscreen:
      // A lambda, since a default argument is not part of a function's type; functions that take
      // just the app are returned directly below.
      return [](framework::App& app) { return capture_fullscreen(app); };
    case Action::CaptureArea:
      return [](framework::App& app) { return begin_selection(app, SelectionMode::Area); };
    case Action::CaptureRepeatArea:
      return [](framework::App& app) { return repeat_last_area(app); };
    case Action::CaptureAnyWindow:
      return [](framework::App& app) { return begin_selection(app, SelectionMode::Window); };
    case Action::CaptureActiveWindow:
      return [](framework::App& app) { return capture_active_window(app); };
    case Action::RecognizeText:
      return [](framework::App& app) { return begin_selection(app, SelectionMode::Ocr); };
    case Action::LoadClipboard:
      return load_clipboard_image;
    case Action::OpenFile:
      return open_image_file;
    case Action::ShowApp:
    case Action::Settings:
      break;
  }
  return {};
}

windows::WindowResult<> show_app(framework::App& app) {
  auto store = app.state<settings::Store>();
  if (!store) return unexpected(std::string("Einstellungen nicht verfügbar"));
  auto shown = windows::show_editor(app, store->get().always_on_top);
  // Only the error is passed on; whatever show_editor yields on success is dropped.
  if (!shown) return unexpected(shown.error());
  return {};
}

}  // namespace

void dispatch_action(framework::App& app, Action action) {
  if (runs_on_own_thread(action)) {
    start_worker(app, capture_body(action));
    return;
  }
  auto done = action == Action::ShowApp ? show_app(app) : windows::show_settings_window(app);
  // The caller gets no result, so the log is where a failure shows.
  if (!done) log::target("plavo_lib::actions").error("{}", done.error());
}

}  // namespace plavo_lib::actions
