#pragma once

#include <optional>
#include <vector>

#include "capture/capture_source.h"
#include "platform/x11_connection.h"

// Displays are the RandR 1.5 monitors; each one's id is its name atom.
namespace plavo_lib::platform {

// Every display carries `scale`, the one factor by which GTK scales windows on the X screen.
X11Result<std::vector<capture::DisplayInfo>> list_displays(X11Connection& connection, std::optional<float> scale);

}  // namespace plavo_lib::platform
