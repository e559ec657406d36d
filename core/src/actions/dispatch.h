#pragma once

#include "actions/action.h"

namespace plavo_lib::framework {
class App;
}

namespace plavo_lib::actions {

// Runs `action` and returns at once: capture actions on a thread of their own each, "show-app"
// and "settings" here, their failures only logged.
void dispatch_action(framework::App& app, Action action);

}  // namespace plavo_lib::actions
