/*
 * Turns a SaveError into text, branching on is_io first because reading the wrong alternative of
 * the variant throws.
 */
#include "output/save_error.h"

namespace plavo_lib::output {

std::string SaveError::debug() const {
  // Adds the error number, which the display text leaves out.
  if (is_io()) return fmt::format("Io({} (os error {}))", io_error().message(), io_error().value());
  return fmt::format("Image({})", capture::image_error_name(image_error()));
}

std::string save_error_to_string(const SaveError& error) {
  if (error.is_io()) return "Speichern fehlgeschlagen: " + error.io_error().message();
  return capture::image_error_to_string(error.image_error());
}

}  // namespace plavo_lib::output
