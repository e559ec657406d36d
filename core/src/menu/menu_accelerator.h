#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plavo_lib::menu {

// An accelerator as the tray menu shows it next to an item's label.
struct MenuAccelerator {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool super = false;
  // The key's X keysym name ("1", "a", "F5", "Page_Up").
  std::string key;
  bool operator==(const MenuAccelerator&) const = default;
};

// Reads an accelerator text such as "CmdOrCtrl+Shift+1" or "Control+Alt+KeyO": modifiers, then
// one key, joined by "+"; names are case-insensitive and CmdOrCtrl is Control. Anything else
// (no key, two keys, an unknown name, an empty piece) gives none.
std::optional<MenuAccelerator> parse_menu_accelerator(std::string_view text);

}  // namespace plavo_lib::menu
