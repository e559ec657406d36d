/*
 * Carries out the choice made on an overlay. overlay_finish takes the selection out of the
 * session, closes the overlays and hands copies to a detached thread. There an area is cut from
 * the frozen image, while a window is captured live; the result goes to text recognition or
 * delivery. The frozen shots are removed last, whatever the outcome.
 */
#include "actions/selection_finish.h"

#include <chrono>
#include <thread>
#include <variant>

#include "actions/delivery.h"
#include "actions/selection.h"
#include "windows/standby_pages.h"
#include "actions/worker.h"
#include "capture/capture.h"
#include "capture/image_ops.h"
#include "framework/app.h"
#include "base/detached_thread.h"
#include "base/log.h"
#include "ocr/copy.h"
#include "settings/store.h"
#include "shots/shots.h"
#include "windows/windows.h"

namespace plavo_lib::actions {
namespace {

// Slept before a live window capture, since the overlays were closed only just before and could
// still be on screen.
constexpr auto kOverlaysGone = std::chrono::milliseconds(60);

void remove_frozen(framework::App& app, const std::vector<std::uint32_t>& frozen) {
  if (auto shots = app.state<shots::Shots>()) {
    for (auto id : frozen) shots->remove_shot(id);
  }
}

}  // namespace

expected<void, std::string> finish_area_selection(framework::App& app, settings::SelectionMode mode,
                                                  const settings::Overlay& overlay, const settings::Rect& rect) {
  auto shots = app.state<shots::Shots>();
  if (!shots) return unexpected(std::string("Eingefrorenes Bild fehlt"));
  auto area = crop_frozen_area(*shots, overlay, rect);
  if (!area) return unexpected(std::move(area.error()));
  // An area too small to crop ends as a success with nothing delivered or remembered.
  if (!*area) return {};

  // Text recognition returns before the area is remembered, so a later repeat still uses the last
  // area taken in another mode.
  if (mode == settings::SelectionMode::Ocr) {
    auto store = app.state<settings::Store>();
    if (!store) return unexpected(std::string("Einstellungen nicht verfügbar"));
    auto recognised = ocr::recognize_and_copy(ocr::desktop_copy_steps(*store), (*area)->image);
    if (!recognised) return unexpected(ocr::ocr_error_text(recognised.error()));
    return {};
  }

  // Remembered before the delivery, so that a failed delivery can still be repeated.
  if (auto session = app.state<Session>()) session->set_last_area({overlay.display_id, rect});
  return deliver_capture(app, std::move((*area)->image), (*area)->scale, CaptureKind::Area, overlay.frame);
}

expected<void, std::string> capture_window_by_id(framework::App& app, std::uint32_t id,
                                                 capture::CaptureSource& source) {
  std::this_thread::sleep_for(kOverlaysGone);
  auto window = capture::capture_window(id, source);
  if (!window) return unexpected(capture::capture_error_text(window.error()));
  return deliver_capture(app, std::move(window->image), window->scale, CaptureKind::Window);
}

void finish_overlay_selection(framework::App& app, const settings::Selection& selection,
                              const std::optional<settings::Overlay>& caller, settings::SelectionMode mode,
                              const std::vector<std::uint32_t>& frozen) {
  // Capturing by reference is enough here, because run_worker_body calls the body before it
  // returns.
  run_worker_body(app, [&](framework::App& on) -> expected<void, std::string> {
    expected<void, std::string> result;
    if (const auto* area = std::get_if<settings::Selection::Area>(&selection.kind)) {
      // Without a caller there is no overlay to crop from, and the result stays a success.
      if (caller) result = finish_area_selection(on, mode, *caller, area->rect);
    } else if (const auto* window = std::get_if<settings::Selection::Window>(&selection.kind)) {
      result = capture_window_by_id(on, window->id, capture::default_capture_source());
    }
    // Must follow the crop, which reads the frozen image by its shot id. The result is held until
    // here so that a failure removes the shots too.
    remove_frozen(on, frozen);
    return result;
  });
}

void overlay_finish(const settings::Selection& selection, const framework::Window& window, framework::App& app) {
  auto session = app.state<Session>();
  if (!session) return;
  // Taking empties the session in one step, so a second finish for the same selection finds
  // nothing and returns.
  auto taken = session->take();
  if (!taken) return;
  windows::close_overlays(app);
  windows::prepare_standby_pages(app);

  std::optional<settings::Overlay> caller;
  // Copied, because the pointer leads into the taken selection, which ends with this function
  // while the thread may still run.
  if (const settings::Overlay* found = find_overlay(*taken, window.label())) caller = *found;
  std::vector<std::uint32_t> frozen;
  for (const settings::Overlay& overlay : taken->overlays) frozen.push_back(overlay.shot_id);

  // Only the application is held by reference and must outlive the thread; everything else is
  // copied into it.
  auto started = start_detached([&app, selection, caller, mode = taken->mode, frozen] {
    finish_overlay_selection(app, selection, caller, mode, frozen);
  });
  if (!started) {
    // The choice cannot be carried out; its frozen shots must not stay behind.
    log::target("plavo_lib::actions").error("Auswahl konnte nicht abgeschlossen werden: {}", started.error());
    remove_frozen(app, frozen);
  }
}

}  // namespace plavo_lib::actions
