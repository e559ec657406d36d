#pragma once

#include <optional>
#include <string>

#include "capture/image_ops.h"
#include "base/expected.h"
#include "settings/wire_records.h"

namespace plavo_lib::framework {
class App;
}

namespace plavo_lib::actions {

// Where a delivered image came from. External images (clipboard, file) are never copied or
// saved and always open in the editor; only area captures may open in the thumbnail.
enum class CaptureKind { Fullscreen, Area, Window, External };

// Encodes the image, copies and saves it as the settings say, makes it the current shot, shows
// it and sends "shot-ready". `display` is the logical rectangle of an area's display (it places
// the thumbnail). The error is the German display text.
expected<void, std::string> deliver_capture(framework::App& app, capture::Image image, double scale,
                                            CaptureKind kind, std::optional<settings::Rect> display = std::nullopt);
// The same with the image's PNG already at hand (an opened PNG's own bytes), used as it is.
expected<void, std::string> deliver_capture(framework::App& app, capture::Image image, capture::Encoded png,
                                            double scale, CaptureKind kind,
                                            std::optional<settings::Rect> display = std::nullopt);

}  // namespace plavo_lib::actions
