#pragma once

#include <optional>
#include <string>

#include "actions/selection_session.h"
#include "capture/capture_source.h"
#include "base/expected.h"
#include "settings/wire_records.h"

namespace plavo_lib::framework {
class App;
class Window;
}  // namespace plavo_lib::framework

// Selections over frozen displays: the start, the three commands of the overlay pages, and
// repeating the last area. Errors are German display texts.
namespace plavo_lib::actions {

// Freezes every display and opens one overlay window per display. While a selection is open
// or another start runs, the request is ignored with success.
expected<void, std::string> begin_selection(framework::App& app, settings::SelectionMode mode);
expected<void, std::string> begin_selection(framework::App& app, settings::SelectionMode mode,
                                            capture::CaptureSource& source);

// Crops the remembered area from its display captured anew and delivers it; without one it
// announces "Noch kein Bereich" and succeeds.
expected<void, std::string> repeat_last_area(framework::App& app);
expected<void, std::string> repeat_last_area(framework::App& app, capture::CaptureSource& source);

// The display, frozen shot and windows of the calling overlay; none without an open selection
// or for a window that is not one of its overlays.
std::optional<settings::OverlayInfo> overlay_info(const framework::Window& window, framework::App& app);

// Shows the calling overlay, and focuses it when the pointer lies on its display. The error is
// the framework's text.
expected<void, std::string> overlay_ready(framework::Window& window, framework::App& app);

// Ends the open selection, closes the overlays and hands the choice to a thread of its own;
// does nothing when no selection is open.
void overlay_finish(const settings::Selection& selection, const framework::Window& window, framework::App& app);

}  // namespace plavo_lib::actions
