/*
 * Forwards to the selection code in actions by dereferencing both pointers, so window and
 * application must be set; the shared pointer keeps the window alive during the call.
 */
#include "commands/overlay_commands.h"

#include "actions/selection.h"

namespace plavo_lib::commands {

std::optional<settings::OverlayInfo> overlay_info(std::shared_ptr<Window> window, App* app) {
  return actions::overlay_info(*window, *app);
}

expected<void, std::string> overlay_ready(std::shared_ptr<Window> window, App* app) {
  return actions::overlay_ready(*window, *app);
}

void overlay_finish(settings::Selection selection, std::shared_ptr<Window> window, App* app) {
  actions::overlay_finish(selection, *window, *app);
}

}  // namespace plavo_lib::commands
