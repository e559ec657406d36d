#pragma once

#include <string>

#include "lib/expected.h"
#include "settings/wire_records.h"

namespace plavo_lib::framework {
class App;
}

// The actions that go through a selection on the desktop.
namespace plavo_lib::actions {

// Captures every display and opens the overlays for one selection in `mode`.
expected<void, std::string> begin_selection(framework::App& app, settings::SelectionMode mode);

// Captures the remembered area of the last area selection afresh and delivers it.
expected<void, std::string> repeat_last_area(framework::App& app);

}  // namespace plavo_lib::actions
