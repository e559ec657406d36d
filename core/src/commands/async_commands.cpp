/*
 * Implements the folder choice, text recognition and the fixed screen-access answers. Recognition
 * runs as a chain in which the first failing step returns its error text and skips the rest.
 */
#include "commands/async_commands.h"

#include "capture/image_ops.h"
#include "commands/records.h"
#include "framework/dialog.h"
#include "framework/errors.h"
#include "ocr/copy.h"
#include "settings/store.h"

namespace plavo_lib::commands {

std::optional<std::filesystem::path> choose_save_folder(App*) {
  framework::DialogOptions options{.kind = framework::DialogOptions::Kind::folder,
                                   .title = "Ordner für Bildschirmfotos"};
  auto chosen = framework::run_dialog(nullptr, std::move(options));
  // An empty list means that no folder was chosen.
  if (chosen.empty()) return std::nullopt;
  return std::filesystem::path(chosen.front());
}

expected<void, std::string> recognize_text(App* app, const Invoke* request) {
  auto raw = parse_raw_request(*request);
  if (!raw) return unexpected(raw.error());
  // Decoded before the store is looked up, so an unreadable image is reported first.
  auto image = capture::decode_image(raw->image);
  if (!image) return unexpected(capture::image_error_to_string(image.error()));
  // Kept in a local, so that the store stays alive while the copy steps use it.
  auto store = app->state<settings::Store>();
  if (!store) return unexpected(framework::missing_state_text("store", request->command));
  auto done = ocr::recognize_and_copy(ocr::desktop_copy_steps(*store), *image);
  if (!done) return unexpected(ocr::ocr_error_text(done.error()));
  return {};
}

std::string screen_access() { return "granted"; }

void open_screen_access_settings() {}

}  // namespace plavo_lib::commands
