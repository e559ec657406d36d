#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "base/expected.h"

namespace plavo_lib {

// Runs `work` on a new thread that nobody joins; gives the system's text when no thread could be
// started, so that the caller reports it instead of the process ending.
expected<void, std::string> start_detached(std::function<void()> work);

// Waits until every thread started by `start_detached` has ended, what they hold by reference
// may go then, or until `deadline`; gives how many still run.
std::size_t wait_detached_threads(std::chrono::steady_clock::time_point deadline);

}  // namespace plavo_lib
