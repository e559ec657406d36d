#pragma once

#include <vector>

#include "capture/capture_source.h"
#include "platform/x11_connection.h"

// The top-level windows a user may pick: the window manager's clients in its stacking order
// (EWMH), or without a window manager the mapped children of the root window.
namespace plavo_lib::platform {

X11Result<std::vector<capture::WindowInfo>> list_top_level_windows(X11Connection& connection,
                                                                   const std::vector<capture::DisplayInfo>& displays);

}  // namespace plavo_lib::platform
