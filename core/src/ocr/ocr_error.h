#pragma once

#include <ostream>
#include <string>

namespace plavo_lib::ocr {

// The failure of a recognition run: the message of the step that failed.
struct OcrError {
  std::string message;
  bool operator==(const OcrError&) const = default;
};

// "Texterkennung fehlgeschlagen: {message}"
std::string ocr_error_text(const OcrError& error);

// Debug form: OcrError("message")
std::ostream& operator<<(std::ostream& out, const OcrError& error);

}  // namespace plavo_lib::ocr
