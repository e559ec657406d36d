#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/app.h"
#include "framework/window.h"
#include "overlay/backdrop.h"
#include "settings/wire_records.h"

// The program's windows by label: how each kind is built, and the show and hide steps the
// rest of the core uses.
namespace plavo_lib::windows {

using framework::App;
using framework::Window;
using framework::WindowResult;

using settings::Rect;

// The build settings of the window with `label` ("editor", "overlay-3", …) over `rect` where the
// kind takes its geometry from the caller (overlay, pin).
framework::WindowConfig window_config(std::string_view label, const Rect& rect = {});

WindowResult<std::shared_ptr<Window>> show_editor(App& app, bool always_on_top);
WindowResult<> show_settings_window(App& app);
WindowResult<> show_welcome(App& app);
WindowResult<> show_thumbnail(App& app, const Rect& display, double aspect);
// The opacity of the black shade the overlay page lays over its frozen display (#00000047).
constexpr std::uint8_t kOverlayShadeAlpha = 0x47;
// `frozen`, when given, is drawn under the page for the window's life: the display's frozen image
// (capture::shaded_argb32 with no shade) under the overlay's shade, in physical pixels.
WindowResult<std::shared_ptr<Window>> open_overlay(App& app, std::uint32_t display_id, const Rect& display,
                                                    double scale, std::optional<overlay::Backdrop> frozen = {});
WindowResult<> open_pin(App& app, std::uint32_t shot_id, const Rect& rect);
WindowResult<> show_and_focus(Window& window);
void close_overlays(App& app);
// Pages kept loaded, hidden and unmapped for the windows opened next, taken over when those are
// built: one overlay per display frame (logical units; surplus ones are destroyed), the
// thumbnail, and the editor until it has been built.
void prepare_standby_windows(App& app, const std::vector<Rect>& frames);
// The editor window itself, built hidden when not there: its page loads under its own label, so
// that showing it later neither takes over a standby page nor starts the page again.
WindowResult<> build_editor(App& app);

// The thumbnail's logical frame for a display rectangle and an image aspect ratio.
Rect thumbnail_frame(const Rect& display, double aspect);

// Physical pixels of a logical value: rounded half away from zero, held to 32 bits, NaN as 0.
std::int32_t to_physical(double logical, double scale);

}  // namespace plavo_lib::windows
