#pragma once

#include <string>

#include "base/expected.h"

namespace plavo_lib::commands {

// Arranges for this program to start again, without arguments, once the running instance has
// ended; the platform layer provides it.
expected<void, std::string> start_again_after_exit();

}  // namespace plavo_lib::commands
