#pragma once

#include <X11/Xlib.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace plavo_lib::platform {

// The keycodes of a display's current keymap, found by physical key: a page's key code such as
// "KeyY" is the key at the Y of a US layout, whatever the layout in use types with it.
class XkbKeycodes {
 public:
  static XkbKeycodes read(Display* display);
  std::optional<unsigned> keycode(std::string_view key_code) const;

 private:
  std::map<std::string, unsigned, std::less<>> by_name_;  // XKB key name such as "AC01"
};

// The XKB name of the key at a page's key code, or nothing for an unknown code.
std::optional<std::string> xkb_key_name(std::string_view key_code);

}  // namespace plavo_lib::platform
