#pragma once

#include <cstddef>
#include <string_view>

namespace plavo_lib::json {

// Length of the well-formed UTF-8 sequence that starts at s[at], or 0 if there is none.
std::size_t utf8_sequence_length(std::string_view s, std::size_t at);

bool valid_utf8(std::string_view s);

}  // namespace plavo_lib::json
