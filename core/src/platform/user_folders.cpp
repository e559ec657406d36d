/*
 * Looks up the real user's home directory in the password database, without consulting the
 * environment; the result is empty when the lookup fails, finds no entry or gives a blank
 * directory.
 */
#include "output/user_profile.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace plavo_lib::output {

std::optional<std::filesystem::path> user_profile_folder() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return std::nullopt;
  if (found->pw_dir == nullptr || found->pw_dir[0] == '\0') return std::nullopt;
  return std::filesystem::path(found->pw_dir);
}

}  // namespace plavo_lib::output
