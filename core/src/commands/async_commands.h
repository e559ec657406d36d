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

// Screen recording needs no permission here.
std::string screen_access();
void open_screen_access_settings();

}  // namespace plavo_lib::commands
