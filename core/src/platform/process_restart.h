#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/expected.h"

namespace plavo_lib::platform {

// The running program's executable file.
std::filesystem::path own_executable();

// Starts `executable` with `args` as a new process once this process has ended: a helper
// process waits until this one has closed its last file (its display connection included),
// so the new instance finds the shortcuts, the tray and the clipboard released.
expected<void, std::string> start_after_exit(const std::filesystem::path& executable,
                                             const std::vector<std::string>& args);

}  // namespace plavo_lib::platform
