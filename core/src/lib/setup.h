#pragma once

#include <optional>
#include <string>

#include "framework/app.h"
#include "base/expected.h"

namespace plavo_lib {

// Once, when the loop is ready: settings, first-start greeting, tray, shortcuts, command line.
expected<void, std::string> setup_app(framework::App& app, const std::optional<std::string>& first_arg);

}  // namespace plavo_lib
