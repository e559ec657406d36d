#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/action.h"
#include "hotkeys/shortcut_backend.h"
#include "settings/settings.h"

// Which global shortcut runs which action, registered anew from the settings' hotkeys.
namespace plavo_lib::hotkeys {

// Runs an action when its shortcut is pressed (the application's dispatch of actions).
using ActionCallback = std::function<void(actions::Action)>;

struct ShortcutPair {
  actions::Action action;
  std::string_view accelerator;  // borrowed from the Hotkeys record
};

// One pair per set entry, in action order; an empty text counts as set.
std::vector<ShortcutPair> shortcut_pairs(const settings::Hotkeys& hotkeys);

// Registers each pair; returns "<accelerator>: <message>" for each one refused, in pair order.
std::vector<std::string> register_shortcuts(ShortcutBackend& backend, const std::vector<ShortcutPair>& pairs,
                                            const ActionCallback& on_action);

// Releases every shortcut, then registers those of the record. Returns the failure texts.
std::vector<std::string> apply_hotkeys(ShortcutBackend& backend, const settings::Hotkeys& hotkeys,
                                       const ActionCallback& on_action);

// Releases every shortcut; a failure is logged.
void suspend_hotkeys(ShortcutBackend& backend);

// A press runs the action, a release does nothing.
void shortcut_handler(const ActionCallback& on_action, actions::Action action, KeyEvent event);

}  // namespace plavo_lib::hotkeys
