/*
 * Takes the remembered area again from a new capture of the same display, without opening a
 * selection. The display is looked up by its id, and the area is clipped and scaled with the frame
 * and scale it has now, not those of the first capture.
 */
#include "actions/delivery.h"
#include "actions/selection.h"
#include "actions/selection_crop.h"
#include "capture/capture.h"
#include "capture/image_ops.h"
#include "framework/app.h"
#include "output/notify.h"
#include "windows/screen_turn.h"

namespace plavo_lib::actions {

expected<void, std::string> repeat_last_area(framework::App& app) {
  return repeat_last_area(app, capture::default_capture_source());
}

expected<void, std::string> repeat_last_area(framework::App& app, capture::CaptureSource& source) {
  auto session = app.state<Session>();
  std::optional<LastArea> last = session ? session->last_area() : std::nullopt;
  // Having nothing to repeat is told to the user here and counts as success.
  if (!last) {
    output::notify("Noch kein Bereich", "Nimm zuerst einen Bereich auf, dann lässt er sich wiederholen.");
    return {};
  }
  auto turn = windows::hide_for_capture(app);
  auto display = capture::capture_display_by_id(last->display_id, source);
  // Ended before the result is examined, so that a failed capture ends the turn as well.
  turn.end();
  if (!display) return unexpected(capture::capture_error_text(display.error()));
  const PixelRect px =
      pixel_rect(clip_to_area(last->rect, display->frame.width, display->frame.height), display->scale);
  auto cropped = capture::crop_image(display->image, px.x, px.y, px.width, px.height);
  if (!cropped) return unexpected(capture::image_error_to_string(cropped.error()));
  return deliver_capture(app, std::move(*cropped), display->scale, CaptureKind::Area, display->frame);
}

}  // namespace plavo_lib::actions
