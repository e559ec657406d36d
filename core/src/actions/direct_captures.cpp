/*
 * Gets an image from the screen, the clipboard or a file and passes it to deliver_capture. Screen
 * captures carry the scale of their display or window; clipboard and file images go in as External
 * at scale 1 with the PNG that came from opening them. The file path runs from open_image_file
 * through open_image_path to read_image_file and open_in_editor, so reading can also be used
 * without an application.
 */
#include "actions/direct_captures.h"

#include <vector>

#include "actions/delivery.h"
#include "capture/capture.h"
#include "capture/image_open.h"
#include "clipboard/clipboard.h"
#include "framework/dialog.h"
#include "base/file_io.h"
#include "base/nul_path.h"
#include "output/notify.h"
#include "windows/screen_turn.h"

namespace plavo_lib::actions {

expected<void, std::string> capture_fullscreen(framework::App& app, capture::CaptureSource& source) {
  auto turn = windows::hide_for_capture(app);
  auto shot = capture::capture_display_at_cursor(source);
  // Ended before the result is looked at and before deliver_capture, which takes a ScreenTurn
  // itself when it shows a window.
  turn.end();
  if (!shot) return unexpected(capture::capture_error_text(shot.error()));
  return deliver_capture(app, std::move(shot->image), shot->scale, CaptureKind::Fullscreen);
}

expected<void, std::string> capture_active_window(framework::App& app, capture::CaptureSource& source) {
  // Unlike the fullscreen capture, this one hides no windows first.
  auto window = capture::active_window(source);
  if (!window) return unexpected(capture::capture_error_text(window.error()));
  auto shot = capture::capture_window(window->id, source);
  if (!shot) return unexpected(capture::capture_error_text(shot.error()));
  return deliver_capture(app, std::move(shot->image), shot->scale, CaptureKind::Window);
}

expected<void, std::string> load_clipboard_image(framework::App& app) {
  auto opened = clipboard::read_clipboard_image();
  // Any failure to read counts as no image: the user is notified and the caller sees success.
  if (!opened) {
    output::notify("Kein Bild", "Die Zwischenablage enthält kein Bild.");
    return {};
  }
  return deliver_capture(app, std::move(opened->image), std::move(opened->png), 1, CaptureKind::External);
}

expected<void, std::string> open_image_file(framework::App& app) {
  framework::DialogOptions options{
      .kind = framework::DialogOptions::Kind::open,
      .title = "Bild öffnen",
      .filters = {{"Bilder", {"png", "jpg", "jpeg", "gif", "heic", "tiff", "webp"}}},
      .multiple = false,
  };
  auto chosen = framework::run_dialog(nullptr, std::move(options));
  // An empty choice is a cancelled dialog.
  if (chosen.empty()) return {};
  return open_image_path(app, chosen.front());
}

expected<capture::OpenedImage, std::string> read_image_file(const std::filesystem::path& path) {
  // C-style file calls end a path at its first NUL, so such a path could open a different file
  // than the one named.
  if (holds_nul(path.native())) return unexpected(std::string(kNulPathText));
  auto bytes = read_file(path);
  if (!bytes) return unexpected(bytes.error().message());
  // The bytes are moved in, as they are not needed here afterwards.
  auto opened = capture::open_encoded(std::move(*bytes), capture::PngFor::Showing);
  if (!opened) return unexpected(capture::image_error_to_string(opened.error()));
  return std::move(*opened);
}

expected<void, std::string> open_in_editor(framework::App& app, capture::OpenedImage opened) {
  return deliver_capture(app, std::move(opened.image), std::move(opened.png), 1, CaptureKind::External);
}

expected<void, std::string> open_image_path(framework::App& app, const std::filesystem::path& path) {
  auto opened = read_image_file(path);
  if (!opened) return unexpected(opened.error());
  return open_in_editor(app, std::move(*opened));
}

}  // namespace plavo_lib::actions
