/*
 * Answers the pages from the shot store and turns a posted image into a pin window. A lookup by id
 * can come up empty: shot_png() makes that an error, while the info commands give an empty
 * optional, which the page receives as null.
 */
#include "commands/shot_commands.h"

#include <fmt/format.h>

#include "capture/capture.h"
#include "capture/image_ops.h"
#include "commands/records.h"
#include "base/window_labels.h"
#include "windows/windows.h"

namespace plavo_lib::commands {

expected<framework::Bytes, std::string> shot_png(std::uint32_t id, std::shared_ptr<shots::Shots> shots) {
  auto bytes = shots->shot_png_bytes(id);
  if (!bytes) return unexpected(fmt::format("Bild {} ist nicht mehr vorhanden", id));
  return std::move(*bytes);
}

std::optional<settings::ShotInfo> current_shot(std::shared_ptr<shots::Shots> shots) {
  return shots->current_shot_info();
}

std::optional<settings::ShotInfo> shot_info(std::uint32_t id, std::shared_ptr<shots::Shots> shots) {
  return shots->shot_info(id);
}

std::optional<settings::ShotInfo> pin_shot(std::shared_ptr<Window> window, std::shared_ptr<shots::Shots> shots) {
  auto id = labels::pin_shot_id(window->label());
  if (!id) return std::nullopt;
  return shots->shot_info(*id);
}

expected<void, std::string> pin_image(App* app, std::shared_ptr<shots::Shots> shots, const Invoke* request) {
  auto raw = parse_raw_request(*request);
  if (!raw) return unexpected(raw.error());
  // Decoded before anything is stored, so bytes that are no image leave no shot behind.
  auto image = capture::decode_image(raw->image);
  if (!image) return unexpected(capture::image_error_to_string(image.error()));
  const double scale = raw->params.scale;
  const double width = (*image)->width / scale, height = (*image)->height / scale;
  // The posted bytes are already a PNG; they are stored as they came.
  settings::ShotInfo info = shots->insert_shot(*image, scale, std::move(raw->image));
  capture::LogicalPoint pointer = capture::cursor_position();
  // Pixels divided by the scale give the window size: 800x600 at scale 2 is 400x300, and with the
  // pointer at (1000, 500) the window starts at (800, 350).
  settings::Rect rect{pointer.x - 0.5 * width, pointer.y - 0.5 * height, width, height};
  if (auto opened = windows::open_pin(*app, info.id, rect); !opened) return unexpected(opened.error());
  return {};
}

}  // namespace plavo_lib::commands
