#pragma once

#include <string>
#include <string_view>

namespace plavo_lib::commands {

// Decodes %XX escapes (either case) and leaves every other byte, a lone "%" included, as it is;
// the bytes are then read as UTF-8 with U+FFFD for each invalid sequence.
std::string percent_decode(std::string_view text);

// `bytes` with each invalid UTF-8 sequence (its maximal valid prefix) replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace plavo_lib::commands
