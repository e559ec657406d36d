#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/action.h"
#include "menu/menu_accelerator.h"
#include "settings/settings.h"

// What the tray menu holds, as plain values; the tray component turns them into native items.
namespace plavo_lib::menu {

enum class MenuEntryKind { Action, Separator, Quit };

struct MenuEntry {
  MenuEntryKind kind = MenuEntryKind::Separator;
  // The action's id text for action items; "quit" for the quit item; empty for separators.
  std::string id;
  std::string label;
  std::optional<MenuAccelerator> accelerator;
  bool operator==(const MenuEntry&) const = default;
};

inline constexpr std::string_view kQuitItemId = "quit";
inline constexpr std::string_view kQuitLabel = "Plavo beenden";

// One action item: the action's id, the label, and the accelerator when `accelerator` is set
// and readable (an unreadable one leaves the item without; that is not an error).
MenuEntry tray_menu_item(actions::Action action, std::string_view label, const settings::Accelerator& accelerator);

// The whole menu, top to bottom: the action items with their shortcuts from `hotkeys`, three
// separators and the quit item.
std::vector<MenuEntry> tray_menu_entries(const settings::Hotkeys& hotkeys);

}  // namespace plavo_lib::menu
