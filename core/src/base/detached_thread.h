#pragma once

#include <functional>
#include <string>

#include "base/expected.h"

namespace plavo_lib {

// Runs `work` on a new thread that nothing waits for; gives the system's text when no thread
// could be started, so that the caller reports it instead of the process ending.
expected<void, std::string> start_detached(std::function<void()> work);

}  // namespace plavo_lib
