#pragma once

#include <functional>
#include <string>

#include "base/expected.h"

namespace plavo_lib::framework {
class App;
}

namespace plavo_lib::actions {

// A capture action: success, or the German text of what went wrong.
using ActionBody = std::function<expected<void, std::string>(framework::App&)>;

// Runs `body` and reports its error once: an Error record under plavo_lib::actions and the
// notification "Aufnahme fehlgeschlagen" with the error's text; an Info record alone once the
// program is ending.
void run_worker_body(framework::App& app, const ActionBody& body);

// Runs the worker body on a new detached thread, which only the application's teardown waits for;
// none once the program is ending.
void start_worker(framework::App& app, ActionBody body);

}  // namespace plavo_lib::actions
