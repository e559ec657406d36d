/*
 * Maps an ImageError to German text for display or to its enumerator's name. The views point at
 * string literals and so stay valid, while image_error_to_string makes an owned copy.
 */
#include "capture/image_ops.h"

namespace plavo_lib::capture {

std::string_view image_error_text(ImageError error) {
  switch (error) {
    case ImageError::Graphics: return "Bild konnte nicht verarbeitet werden";
    case ImageError::Encoding: return "Bild konnte nicht kodiert werden";
    case ImageError::Decoding: return "Datei ist kein lesbares Bild";
  }
  // Reached for a value outside the enumerators.
  return "Bild konnte nicht verarbeitet werden";
}

std::string image_error_to_string(ImageError error) { return std::string(image_error_text(error)); }

std::string_view image_error_name(ImageError error) {
  switch (error) {
    case ImageError::Graphics: return "Graphics";
    case ImageError::Encoding: return "Encoding";
    case ImageError::Decoding: return "Decoding";
  }
  return "Graphics";
}

}  // namespace plavo_lib::capture
