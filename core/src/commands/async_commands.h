#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "commands/args.h"

// Commands that run on a worker of the pool, and the screen-access pair that this desktop
// does not need.
namespace plavo_lib::commands {

// Waits on this worker for the user's folder choice; null when cancelled. Nothing is stored.
std::optional<std::filesystem::path> choose_save_folder(App* app);

// Recognises the text and QR codes of the posted image, copies and announces what was found.
expected<void, std::string> recognize_text(App* app, const Invoke* request);

// Screen recording needs no permission here.
std::string screen_access();
void open_screen_access_settings();

}  // namespace plavo_lib::commands
