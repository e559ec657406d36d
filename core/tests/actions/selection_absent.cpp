// Linked only while the selection session is not in the tree; no test here starts a selection.
#include "actions/selection.h"

namespace plavo_lib::actions {

expected<void, std::string> begin_selection(framework::App&, settings::SelectionMode) {
  return unexpected(std::string("Auswahl nicht verfügbar"));
}

expected<void, std::string> repeat_last_area(framework::App&) {
  return unexpected(std::string("Auswahl nicht verfügbar"));
}

}  // namespace plavo_lib::actions
