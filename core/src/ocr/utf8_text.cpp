/*
 * Copies well-formed UTF-8 sequences whole and puts a replacement character in place of each other
 * byte.
 */
#include "ocr/utf8_text.h"

#include "json/utf8.h"

namespace plavo_lib::ocr {

std::string valid_utf8_text(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = json::utf8_sequence_length(text, at);
    // Advancing by one byte only lets a valid sequence right behind be found.
    if (length == 0) {
      valid += "\uFFFD";
      ++at;
    } else {
      valid.append(text.substr(at, length));
      at += length;
    }
  }
  return valid;
}

}  // namespace plavo_lib::ocr
