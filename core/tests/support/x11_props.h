#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the X server and the window manager hold for a window, read with xprop and xwininfo.
namespace plavo_test {

std::string run_command(const std::string& command);

struct XGeometry {
  int x = 0, y = 0, width = 0, height = 0, depth = 0;
  bool viewable = false;
};

std::optional<XGeometry> x_geometry(std::uint64_t id);
// The atoms of _NET_WM_STATE, e.g. "_NET_WM_STATE_ABOVE".
std::vector<std::string> net_wm_state(std::uint64_t id);
// The five numbers of _MOTIF_WM_HINTS (flags, functions, decorations, input mode, status); empty when unset.
std::vector<unsigned long> motif_hints(std::uint64_t id);
// Asks the window to close as its close button does (WM_DELETE_WINDOW).
bool request_close(std::uint64_t id);
// The first window whose name is exactly `name` (xdotool search), 0 when none.
std::uint64_t find_window(const std::string& name);

// The window manager's active window, 0 when none.
std::uint64_t active_window();
// Asks the window manager to activate window `id`, again each second (a request made while the
// window is still being mapped goes unheeded), until it is the active window or `limit` has
// passed; gives whether it is. With `pump` the default main loop runs meanwhile, which windows of
// this process need to take the focus.
bool activate_window(std::uint64_t id, bool pump, std::chrono::milliseconds limit = std::chrono::seconds(30));

// The full xprop text of a window.
std::string xprop(std::uint64_t id);

}  // namespace plavo_test
