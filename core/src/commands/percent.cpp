/*
 * Collects the unescaped bytes first and repairs UTF-8 only at the end, because one character may
 * span several escapes.
 */
#include "commands/percent.h"

#include "json/utf8.h"

#include <cstdint>

namespace plavo_lib::commands {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}


}  // namespace

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%41" passes with 2 < 3, "%4" is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        // With the loop's own step this passes the whole escape, so "%2541" gives "%41" and is not
        // decoded twice.
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return json::utf8_lossy(bytes);
}

}  // namespace plavo_lib::commands
