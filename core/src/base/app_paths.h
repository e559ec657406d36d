#pragma once

#include <filesystem>

// The application's per-user folders, after the XDG base directory rules.
namespace plavo_lib {

// $XDG_CONFIG_HOME, or ~/.config when the variable is unset or not absolute.
std::filesystem::path config_home();

// config_home()/<identifier>/: the settings folder.
std::filesystem::path config_dir();

// $XDG_STATE_HOME/<identifier>/, with ~/.local/state likewise; the log folder lies below it.
std::filesystem::path state_dir();

}  // namespace plavo_lib
