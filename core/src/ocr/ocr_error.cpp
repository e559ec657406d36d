/*
 * Words a recognition failure in two ways: a German sentence for display and a quoted form for
 * debugging.
 */
#include "ocr/ocr_error.h"

#include <fmt/format.h>

namespace plavo_lib::ocr {

std::string ocr_error_text(const OcrError& error) {
  return fmt::format("Texterkennung fehlgeschlagen: {}", error.message);
}

std::ostream& operator<<(std::ostream& out, const OcrError& error) {
  return out << "OcrError(\"" << error.message << "\")";
}

}  // namespace plavo_lib::ocr
