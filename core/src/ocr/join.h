#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plavo_lib::ocr {

// Without `remove_line_breaks` the lines as they are, one per line. With it one running text:
// a line ending in "-" runs on into the next without the hyphen, other lines are separated
// by one blank, and each line is trimmed of white space at both ends.
std::string join_ocr_lines(const std::vector<std::string>& lines, bool remove_line_breaks);

// The first 120 characters of a text, and "…" when there are more.
std::string ocr_preview(std::string_view text);

}  // namespace plavo_lib::ocr
