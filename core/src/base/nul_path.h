#pragma once

#include <string_view>
#include <system_error>

// A path that holds a NUL byte cannot reach the system whole: every call would cut it there
// and act on another file or folder. Each place where a path comes in refuses it.
namespace plavo_lib {

inline constexpr std::string_view kNulPathText = "Pfad enthält ein Nullzeichen";

inline bool holds_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

// An error whose message is kNulPathText, for callers that report system errors.
std::error_code nul_path_error();

}  // namespace plavo_lib
