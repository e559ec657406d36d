/*
 * Turns a capture error into the German text shown for it or into a short form naming its kind;
 * only System errors add their message.
 */
#include "capture/capture_error.h"

namespace plavo_lib::capture {

std::string capture_error_text(const CaptureError& error) {
  switch (error.kind) {
    case CaptureError::Kind::System:
      return "Bildschirmaufnahme: " + error.message;
    case CaptureError::Kind::NoDisplay:
      return "Kein Bildschirm gefunden";
    case CaptureError::Kind::NoWindow:
      return "Kein passendes Fenster gefunden";
  }
  // Reached only by a value outside the enum, since each kind returns above.
  return {};
}

std::string capture_error_debug(const CaptureError& error) {
  switch (error.kind) {
    case CaptureError::Kind::System:
      return "System(\"" + error.message + "\")";
    case CaptureError::Kind::NoDisplay:
      return "NoDisplay";
    case CaptureError::Kind::NoWindow:
      return "NoWindow";
  }
  return {};
}

}  // namespace plavo_lib::capture
