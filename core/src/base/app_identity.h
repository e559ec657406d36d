#pragma once

#include <string_view>

namespace plavo_lib {

// Names the per-user folders (settings, logs) and the launch-at-login entry.
inline constexpr std::string_view kAppIdentifier = "de.plavo.Plavo";
inline constexpr std::string_view kProductName = "Plavo";
inline constexpr std::string_view kVersion = "0.1.1";

}  // namespace plavo_lib
