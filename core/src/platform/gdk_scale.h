#pragma once

#include <optional>

// The factor GTK scales this program's windows by, so that captures use the same logical units.
namespace plavo_lib::platform {

// GDK's scale factor of the monitors, as XSETTINGS (Gdk/WindowScalingFactor) or GDK_SCALE set it;
// empty while this process has no GDK display. Callable from any thread.
std::optional<float> gdk_window_scale();

}  // namespace plavo_lib::platform
