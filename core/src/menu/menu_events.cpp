/*
 * Resolves a clicked item's id to its action and runs it.
 */
#include "menu/menu_events.h"

namespace plavo_lib::menu {

void handle_menu_event(const ActionRunner& run, std::string_view id) {
  if (auto action = actions::parse_action_id(id)) run(*action);
}

}  // namespace plavo_lib::menu
