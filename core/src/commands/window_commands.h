#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/args.h"
#include "commands/bridge.h"
#include "settings/store.h"

// Moving between windows, copying text and restarting the program.
namespace plavo_lib::commands {

// Hides the thumbnail (when there is one), then shows the editor with the setting `alwaysOnTop`.
expected<void, std::string> edit_current(App* app, std::shared_ptr<settings::Store> store);

// The editor and the settings window hide; every other window is destroyed after the answer.
expected<void, std::string> close_window(std::shared_ptr<Window> window, App* app);

// Opens the first path in the editor; "Keine Datei" for an empty list.
expected<void, std::string> open_images(std::vector<std::string> paths, App* app);

// Starts the action named by `id` ("Unbekannte Aktion {id}" for none); capture actions report
// their own failures.
expected<void, std::string> run_action(std::string id, App* app);

// Puts the text on the clipboard; a failure is only logged.
void copy_text(std::string text);

// Ends the program through its exit clean-up and starts it anew; the call is never answered.
NoAnswer restart_app(App* app);

}  // namespace plavo_lib::commands
