/*
 * Joins recognised lines into one text and shortens a text for display. join_ocr_lines either puts
 * newlines between untouched lines or trims the lines and runs them together. Both functions
 * respect UTF-8: trimming decodes whole code points, and the preview cuts only where a character
 * starts.
 */
#include "ocr/join.h"

#include <cstddef>
#include <cstdint>

namespace plavo_lib::ocr {

namespace {

// Counted in code points, not bytes.
constexpr std::size_t kPreviewLength = 120;

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The code point of the UTF-8 sequence that starts at `at`, with `length` set to its bytes.
// A byte that starts no sequence stands for itself.
char32_t decode_at(std::string_view text, std::size_t at, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A sequence cut off by the end of the text is read as its lead byte alone, which keeps the loop
  // below in range.
  if (length == 1 || at + length > text.size()) {
    length = 1;
    return lead;
  }
  // The mask keeps the lead byte's payload bits: for length 3 it is 0x0F, so E2 80 89 decodes to
  // 0x2009.
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return value;
}

// Unicode White_Space.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t length = 0;
  while (!text.empty() && is_white_space(decode_at(text, 0, length))) text.remove_prefix(length);
  while (!text.empty()) {
    // Steps back over at most three continuation bytes to find where the last character starts.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && is_continuation(text[start])) --start;
    // A sequence that does not end exactly at the end of the text is left alone, so stray bytes
    // are not cut off.
    if (!is_white_space(decode_at(text, start, length)) || start + length != text.size()) break;
    text.remove_suffix(length);
  }
  return text;
}

}  // namespace

std::string join_ocr_lines(const std::vector<std::string>& lines, bool remove_line_breaks) {
  std::string text;
  for (const std::string& line : lines) {
    if (remove_line_breaks) {
      if (!text.empty()) {
        // A hyphen at a line's end is taken as word division once another line follows: "Ein-" and
        // "kauf" become "Einkauf". On the last line it stays.
        if (text.back() == '-') {
          text.pop_back();
        } else {
          text += ' ';
        }
      }
      text += trim_white_space(line);
    } else {
      // Compared by address, not content, so an empty first line still gets its break: "" and "a"
      // give "\na".
      if (&line != &lines.front()) text += '\n';
      text += line;
    }
  }
  return text;
}

std::string ocr_preview(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (is_continuation(text[at])) continue;
    // Reached only when a 121st character starts, so a text of exactly 120 comes back whole,
    // without the ellipsis.
    if (characters == kPreviewLength) return std::string(text.substr(0, at)) + "\u2026";
    ++characters;
  }
  return std::string(text);
}

}  // namespace plavo_lib::ocr
