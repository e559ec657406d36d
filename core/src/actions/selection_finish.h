#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_source.h"
#include "actions/selection_crop.h"
#include "base/expected.h"
#include "settings/wire_records.h"

namespace plavo_lib::framework {
class App;
}

// The steps after an overlay page has sent its choice.
namespace plavo_lib::actions {

// Recognises the text in ocr mode, otherwise remembers the area and delivers it.
expected<void, std::string> finish_area_selection(framework::App& app, settings::SelectionMode mode,
                                                  const settings::Overlay& overlay, const settings::Rect& rect);

// Captures the window after the overlays have left the screen and delivers it.
expected<void, std::string> capture_window_by_id(framework::App& app, std::uint32_t id,
                                                 capture::CaptureSource& source);

// Runs the choice, then removes the frozen shots, then reports an error as a failed capture does.
void finish_overlay_selection(framework::App& app, const settings::Selection& selection,
                              const std::optional<settings::Overlay>& caller, settings::SelectionMode mode,
                              const std::vector<std::uint32_t>& frozen);

}  // namespace plavo_lib::actions
