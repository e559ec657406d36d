#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plavo_lib::json {

// Length of the well-formed UTF-8 sequence that starts at s[at], or 0 if there is none.
std::size_t utf8_sequence_length(std::string_view s, std::size_t at);

bool valid_utf8(std::string_view s);

// `bytes` with each invalid UTF-8 sequence (its maximal valid prefix) replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace plavo_lib::json
