/*
 * Works out the per-user folders from environment variables, with the home folder as fallback. The
 * paths are only put together; nothing is created or looked up on disk.
 */
#include "base/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/app_identity.h"

namespace plavo_lib {
namespace {

std::filesystem::path home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // Reached when HOME is unset or empty; the user database then names the folder.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// The XDG rules ignore a value that is empty or relative.
std::filesystem::path base_dir(const char* variable, const char* fallback_below_home) {
  // A value such as "cfg" is passed over, giving .config below the home folder.
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  return home_dir() / fallback_below_home;
}

}  // namespace

std::filesystem::path config_home() { return base_dir("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path config_dir() { return config_home() / std::string(kAppIdentifier); }

std::filesystem::path state_dir() { return base_dir("XDG_STATE_HOME", ".local/state") / std::string(kAppIdentifier); }

}  // namespace plavo_lib
