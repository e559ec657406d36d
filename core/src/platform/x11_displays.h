#pragma once

#include <string_view>
#include <vector>

#include "capture/capture_source.h"
#include "platform/x11_connection.h"

// Displays are the RandR 1.5 monitors; each one's id is its name atom.
namespace plavo_lib::platform {

X11Result<std::vector<capture::DisplayInfo>> list_displays(X11Connection& connection);

// The factor GTK scales its windows by: GDK_SCALE when it is a positive integer, else 1.
float gdk_scale_factor(const char* gdk_scale);

}  // namespace plavo_lib::platform
