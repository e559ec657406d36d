#pragma once

#include <string>
#include <string_view>

namespace plavo_lib::ocr {

// The text with every byte that starts no well-formed UTF-8 sequence replaced by U+FFFD.
std::string valid_utf8_text(std::string_view text);

}  // namespace plavo_lib::ocr
