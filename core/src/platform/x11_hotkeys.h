#pragma once

#include <expected>
#include <memory>
#include <string>

#include "hotkeys/shortcut_backend.h"

namespace plavo_lib::platform {

// Global shortcuts as passive key grabs on the root window of GDK's default display, for every
// Caps Lock and Num Lock state; their key events are read by a GDK event filter. Main thread only,
// after GTK is initialised; fails when that display is not an X11 one.
std::expected<std::unique_ptr<hotkeys::ShortcutBackend>, std::string> make_x11_shortcut_backend();

}  // namespace plavo_lib::platform
