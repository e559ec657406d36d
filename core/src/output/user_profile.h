#pragma once

#include <filesystem>
#include <optional>

namespace plavo_lib::output {

// The home folder recorded for the current user in the user database, if any; the platform
// layer provides it.
std::optional<std::filesystem::path> user_profile_folder();

}  // namespace plavo_lib::output
