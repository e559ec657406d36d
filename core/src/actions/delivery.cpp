/*
 * Takes a finished image to the clipboard, the disk, the shot store and a window. The first
 * overload only encodes the PNG and calls the second, which lets plan_delivery choose the steps
 * from one copy of the settings. The order is copy, save, store, show, announce. A reported
 * failure ends the delivery there and undoes nothing: after a failed save no shot is stored, while
 * after a failed window the shot is already current but "shot-ready" is not sent.
 */
#include "actions/delivery.h"

#include <nlohmann/json.hpp>

#include "actions/delivery_plan.h"
#include "capture/image_ops.h"
#include "clipboard/clipboard.h"
#include "framework/app.h"
#include "output/notify.h"
#include "output/save.h"
#include "settings/store.h"
#include "settings/wire_json.h"
#include "shots/shots.h"
#include "windows/screen_turn.h"
#include "windows/windows.h"

namespace plavo_lib::actions {

expected<void, std::string> deliver_capture(framework::App& app, capture::Image image, double scale,
                                            CaptureKind kind, std::optional<settings::Rect> display) {
  // The one encoding of this capture: copied, saved and stored as it is.
  auto png = capture::encode_image(image, false);
  if (!png) return unexpected(capture::image_error_to_string(png.error()));
  return deliver_capture(app, std::move(image), std::move(*png), scale, kind, display);
}

expected<void, std::string> deliver_capture(framework::App& app, capture::Image image, capture::Encoded png,
                                            double scale, CaptureKind kind, std::optional<settings::Rect> display) {
  auto store = app.state<settings::Store>();
  auto shots = app.state<shots::Shots>();
  if (!store) return unexpected(std::string("Einstellungen nicht verfügbar"));
  if (!shots) return unexpected(std::string("Aufnahmespeicher nicht verfügbar"));
  // One copy for the whole delivery, so a settings change meanwhile cannot split it.
  const settings::Settings current = store->get();
  const DeliveryPlan plan = plan_delivery(kind, current);

  if (plan.copy) clipboard::copy_png_to_clipboard(image, png);
  if (plan.save) {
    auto saved = output::save_shot(image, scale, current, png);
    if (!saved) return unexpected(output::save_error_to_string(saved.error()));
    if (plan.notify_saved) output::notify("Gespeichert", saved->string());
  }

  // Read now because the image is moved into the store on the next line, as is the PNG; copying
  // and saving must therefore come earlier too.
  const std::uint32_t width = image->width, height = image->height;
  const settings::ShotInfo info = shots->insert_shot(std::move(image), scale, std::move(png), shots::KeepPixels::No);
  shots->make_current(info.id);

  if (plan.show != ShowIn::None) {
    // Not between another capture's hide and its grab, where the window would be in that image.
    auto turn = windows::ScreenTurn::take();
    if (plan.show == ShowIn::Thumbnail) {
      auto shown = windows::show_thumbnail(app, display.value_or(settings::Rect{}), thumbnail_aspect(width, height));
      if (!shown) return unexpected(shown.error());
    } else {
      auto shown = windows::show_editor(app, current.always_on_top);
      if (!shown) return unexpected(shown.error());
    }
    // The turn covers only the showing and ends before the pages are told.
    turn.end();
    // Pages listen without naming a target, so every open editor and thumbnail page hears it.
    app.emit("shot-ready", nlohmann::json::parse(settings::write_shot_info(info)));
  } else if (plan.notify_copied) {
    output::notify("Kopiert", "Die Aufnahme liegt in der Zwischenablage.");
  }
  return {};
}

}  // namespace plavo_lib::actions
