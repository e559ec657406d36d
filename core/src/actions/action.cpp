/*
 * Looks an id up in kActionIds, where the matching index is the action's value.
 */
#include "actions/action.h"

namespace plavo_lib::actions {

std::optional<Action> parse_action_id(std::string_view text) {
  for (std::size_t i = 0; i < kActionCount; ++i) {
    if (kActionIds[i] == text) return action_at(i);
  }
  return std::nullopt;
}

}  // namespace plavo_lib::actions
