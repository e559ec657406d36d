#pragma once

#include <memory>
#include <string>

#include "commands/args.h"
#include "commands/bridge.h"
#include "settings/store.h"

// Moving between windows, copying text and restarting the program.
namespace plavo_lib::commands {

// Hides the thumbnail (when there is one), then shows the editor with the setting `alwaysOnTop`.
expected<void, std::string> edit_current(App* app, std::shared_ptr<settings::Store> store);

// The editor and the settings window hide; every other window is destroyed after the answer.
expected<void, std::string> close_window(std::shared_ptr<Window> window, App* app);

// Puts the text on the clipboard; a failure is only logged.
void copy_text(std::string text);

// Ends the program through its exit clean-up and starts it anew; the call is never answered.
NoAnswer restart_app(App* app);

}  // namespace plavo_lib::commands
