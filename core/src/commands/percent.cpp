/*
 * Turns percent-encoded text into valid UTF-8 in two passes: escapes become raw bytes first, then
 * the whole byte string is checked. The order matters because one character may span several
 * escapes, as "%C3%A4" gives the bytes C3 A4, a single "ä".
 */
#include "commands/percent.h"

#include <cstdint>

namespace plavo_lib::commands {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      // Both digits must be hex, else the "%" stays as text; "%4a" gives 4 * 16 + 10 = 74, "J".
      if (hi >= 0 && lo >= 0) {
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return utf8_lossy(bytes);
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint8_t b = at(i);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      // The narrower second byte rules out overlong forms after E0 and F0, surrogates after ED and
      // values above U+10FFFF after F4.
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    }
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t good = 1;
    while (good < length && i + good < bytes.size()) {
      std::uint8_t c = at(i + good);
      bool fits = good == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
      if (!fits) break;
      ++good;
    }
    if (good == length) {
      out.append(bytes.substr(i, length));
    } else {
      out += kReplacement;
    }
    // Skips just the bytes that fitted: E2 82 41 gives one U+FFFD for E2 82, then 41 is read
    // afresh as "A".
    i += good;
  }
  return out;
}

}  // namespace plavo_lib::commands
