#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/args.h"
#include "settings/settings.h"
#include "settings/store.h"

// The settings page's record: read with the live launch-at-login state, stored whole and applied.
namespace plavo_lib::commands {

settings::Settings get_settings(App* app, std::shared_ptr<settings::Store> store);

// Switches launch at login when it differs from the live state, saves the record, sets the
// editor's always-on-top and, when an accelerator changed, rebuilds the tray menu and registers
// the shortcuts anew. Answers the texts of the shortcuts that could not be registered.
expected<std::vector<std::string>, std::string> set_settings(settings::Settings settings, App* app,
                                                             std::shared_ptr<settings::Store> store);

}  // namespace plavo_lib::commands
