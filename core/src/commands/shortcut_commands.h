#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/args.h"
#include "settings/settings.h"
#include "settings/store.h"

// Taking the global shortcuts away while the settings page records one, and giving them back.
// The shortcut component and the tray are the application's states `hotkeys::ShortcutBackend`
// and `menu::TrayComponent`, placed when the program starts.
namespace plavo_lib::commands {

void suspend_hotkeys(App* app);

// Registers the stored record's shortcuts anew; answers the texts of those refused.
std::vector<std::string> resume_hotkeys(App* app, std::shared_ptr<settings::Store> store);

// Releases every shortcut and registers those of `hotkeys`, each running its action through
// the application's dispatch. Fails only when the application has no shortcut component.
expected<std::vector<std::string>, std::string> register_hotkeys(App& app, const settings::Hotkeys& hotkeys,
                                                                 std::string_view command);

}  // namespace plavo_lib::commands
