#pragma once

#include <fmt/format.h>
#include <string>
#include <system_error>
#include <variant>

#include "capture/image_ops.h"

namespace plavo_lib::output {

// The failure of saving or exporting: an operating-system error of a folder or file
// operation, or the image operation that failed.
class SaveError {
 public:
  static SaveError io(std::error_code code) { return SaveError(code); }
  static SaveError image(capture::ImageError kind) { return SaveError(kind); }

  bool is_io() const { return std::holds_alternative<std::error_code>(what_); }
  std::error_code io_error() const { return std::get<std::error_code>(what_); }
  capture::ImageError image_error() const { return std::get<capture::ImageError>(what_); }

  // The variant and its content, e.g. "Io(No such file or directory (os error 2))", "Image(Encoding)".
  std::string debug() const;

  friend bool operator==(const SaveError&, const SaveError&) = default;

 private:
  explicit SaveError(std::variant<std::error_code, capture::ImageError> what) : what_(what) {}
  std::variant<std::error_code, capture::ImageError> what_;
};

// "Speichern fehlgeschlagen: {system text}" for Io; the image error's own text for Image.
std::string save_error_to_string(const SaveError& error);

}  // namespace plavo_lib::output

// Writes the display text, so that fmt::format("{}", error) gives what save_error_to_string gives.
template <>
struct fmt::formatter<plavo_lib::output::SaveError> : fmt::formatter<std::string> {
  auto format(const plavo_lib::output::SaveError& error, fmt::format_context& ctx) const {
    return fmt::formatter<std::string>::format(plavo_lib::output::save_error_to_string(error), ctx);
  }
};
