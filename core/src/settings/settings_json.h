#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "base/expected.h"
#include "settings/settings.h"

// The JSON forms of the settings record. Both writers put all sixteen keys in their fixed
// order; both readers apply the same rules and fail with the reader's message.
namespace plavo_lib::settings {

// The settings file's form: two-space indent, no line break at the end.
expected<std::string, std::string> write_settings_pretty(const Settings& s);

// The compact form, the answer of `get_settings`.
expected<std::string, std::string> respond_settings(const Settings& s);

// From JSON text (the settings file); messages end with " at line L column C".
expected<Settings, std::string> read_settings_text(std::string_view text);

// From an already parsed value (the `settings` argument of `set_settings`).
expected<Settings, std::string> read_settings_value(const nlohmann::json& value);

}  // namespace plavo_lib::settings
