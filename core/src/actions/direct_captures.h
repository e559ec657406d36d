#pragma once

#include <filesystem>
#include <string>

#include "capture/capture_source.h"
#include "capture/image_open.h"
#include "base/expected.h"

namespace plavo_lib::framework {
class App;
}

// The captures that need no selection; each ends in deliver_capture.
namespace plavo_lib::actions {

// The display under the pointer (else the primary one), after hiding the editor and thumbnail.
expected<void, std::string> capture_fullscreen(framework::App& app,
                                               capture::CaptureSource& source = capture::default_capture_source());
// The focused window of another program, else the front-most capturable one.
expected<void, std::string> capture_active_window(framework::App& app,
                                                  capture::CaptureSource& source = capture::default_capture_source());
// The clipboard's image in the editor; "Kein Bild" is notified when there is none.
expected<void, std::string> load_clipboard_image(framework::App& app);
// Asks for an image file and opens it; a cancelled dialog is no error.
expected<void, std::string> open_image_file(framework::App& app);
// Reads and decodes the file and opens it in the editor at scale 1: read_image_file, then
// open_in_editor.
expected<void, std::string> open_image_path(framework::App& app, const std::filesystem::path& path);
// The file read and decoded, with the PNG the shot keeps; needs no application.
expected<capture::OpenedImage, std::string> read_image_file(const std::filesystem::path& path);
// A read file delivered to the editor as an external image at scale 1.
expected<void, std::string> open_in_editor(framework::App& app, capture::OpenedImage opened);

}  // namespace plavo_lib::actions
