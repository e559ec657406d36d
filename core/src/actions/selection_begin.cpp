#include <future>
#include <string>
#include <utility>
#include <vector>

#include "actions/selection.h"
#include "base/window_labels.h"
#include "capture/capture.h"
#include "capture/image_ops.h"
#include "framework/app.h"
#include "shots/shots.h"
#include "windows/screen_turn.h"
#include "windows/windows.h"

namespace plavo_lib::actions {
namespace {

using settings::SelectionMode;

// Clears the start mark however the start returns.
class StartMark {
 public:
  explicit StartMark(Session& session) : session_(session) {}
  ~StartMark() { session_.clear_start_mark(); }
  StartMark(const StartMark&) = delete;
  StartMark& operator=(const StartMark&) = delete;

 private:
  Session& session_;
};

// The frozen shots stored so far, removed on a failed start unless kept.
class FrozenShots {
 public:
  explicit FrozenShots(shots::Shots& shots) : shots_(shots) {}
  ~FrozenShots() {
    for (auto id : ids_) shots_.remove_shot(id);
  }
  FrozenShots(const FrozenShots&) = delete;
  FrozenShots& operator=(const FrozenShots&) = delete;

  void add(std::uint32_t id) { ids_.push_back(id); }
  // From here on the finishing step owns them.
  void hand_over() { ids_.clear(); }

 private:
  shots::Shots& shots_;
  std::vector<std::uint32_t> ids_;
};

}  // namespace

expected<void, std::string> begin_selection(framework::App& app, SelectionMode mode) {
  return begin_selection(app, mode, capture::default_capture_source());
}

expected<void, std::string> begin_selection(framework::App& app, SelectionMode mode,
                                            capture::CaptureSource& source) {
  auto session = app.state<Session>();
  auto shots = app.state<shots::Shots>();
  if (!session) return unexpected(std::string("Auswahlzustand nicht verfügbar"));
  if (!shots) return unexpected(std::string("Aufnahmespeicher nicht verfügbar"));
  if (!session->try_mark_start()) return {};
  StartMark mark(*session);

  auto turn = windows::hide_for_capture(app);
  auto displays = capture::capture_all_displays(source);
  turn.end();
  if (!displays) return unexpected(capture::capture_error_text(displays.error()));
  if (displays->empty()) return unexpected(capture::capture_error_text(capture::CaptureError::no_display()));

  ActiveSelection selection;
  selection.mode = mode;
  if (mode == SelectionMode::Window) {
    auto windows = capture::list_windows(source);
    if (!windows) return unexpected(capture::capture_error_text(windows.error()));
    selection.windows = std::move(*windows);
  }

  // The picture each overlay window draws under its page; made beside the encoding.
  std::vector<std::future<capture::Pixels>> pictures;
  for (const capture::CapturedDisplay& display : *displays)
    pictures.push_back(
        std::async(std::launch::async, [image = display.image] { return capture::shaded_argb32(*image, 0); }));
  FrozenShots frozen(*shots);
  for (const capture::CapturedDisplay& display : *displays) {
    // Only the overlay page shows it; the chosen area is cropped from the pixels and encoded anew.
    auto png = capture::encode_shown_png(display.image);
    if (!png) return unexpected(capture::image_error_to_string(png.error()));
    const auto info = shots->insert_shot(display.image, display.scale, std::move(*png));
    frozen.add(info.id);
    selection.overlays.push_back({
        .display_id = display.display_id,
        .shot_id = info.id,
        .frame = display.frame,
        .scale = display.scale,
        .label = labels::overlay_label(display.display_id),
    });
  }

  // Recorded before any overlay exists: each page asks for it as soon as it has loaded.
  const std::vector<settings::Overlay> overlays = selection.overlays;
  const std::uint64_t serial = session->record(std::move(selection));

  for (std::size_t i = 0; i < overlays.size(); ++i) {
    const settings::Overlay& overlay = overlays[i];
    const auto& image = *(*displays)[i].image;
    auto picture = std::make_shared<const capture::Pixels>(pictures[i].get());
    plavo_lib::overlay::Backdrop backdrop{image.width, image.height,
                                          std::shared_ptr<const std::uint8_t>(picture, picture->data()),
                                          windows::kOverlayShadeAlpha};
    auto opened = windows::open_overlay(app, overlay.display_id, overlay.frame, overlay.scale, std::move(backdrop));
    if (!opened) {
      const bool taken_here = session->take_if(serial).has_value();
      windows::close_overlays(app);
      // A selection a page has already finished belongs to its finishing step, shots included.
      if (!taken_here) frozen.hand_over();
      return unexpected(opened.error());
    }
    if (!session->is_active(serial)) {
      windows::close_overlays(app);
      frozen.hand_over();
      return {};
    }
  }
  frozen.hand_over();
  return {};
}

}  // namespace plavo_lib::actions
