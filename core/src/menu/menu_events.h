#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "actions/action.h"

namespace plavo_lib::menu {

// A click on an action item of the tray menu.
struct MenuEvent {
  std::string id;
};

// Runs an action on the calling thread (the application's dispatch_action).
using ActionRunner = std::function<void(actions::Action)>;

// Runs the action that `id` names; an id that names none (the quit item's among them) is ignored.
void handle_menu_event(const ActionRunner& run, std::string_view id);

inline void on_menu_event(const ActionRunner& run, const MenuEvent& event) { handle_menu_event(run, event.id); }

}  // namespace plavo_lib::menu
