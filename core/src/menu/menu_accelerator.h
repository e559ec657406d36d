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
  // What the menu shows, as the pages show the same text: "Strg+Umschalt+1".
  std::string label;
  bool operator==(const MenuAccelerator&) const = default;
};

// The hint for an accelerator text, read as the global shortcuts read it (so an item shows a
// shortcut exactly when one can be registered); none for a text they refuse.
std::optional<MenuAccelerator> parse_menu_accelerator(std::string_view text);

}  // namespace plavo_lib::menu
