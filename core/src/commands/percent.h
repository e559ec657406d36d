#pragma once

#include <string>
#include <string_view>

namespace plavo_lib::commands {

// Decodes %XX escapes (either case) and leaves every other byte, a lone "%" included, as it is;
// the bytes are then read as UTF-8 with U+FFFD for each invalid sequence.
std::string percent_decode(std::string_view text);

}  // namespace plavo_lib::commands
