#pragma once

#include <string>

namespace plavo_lib::capture {

// The error of every capture operation.
struct CaptureError {
  enum class Kind { System, NoDisplay, NoWindow };

  Kind kind = Kind::System;
  std::string message;  // System only: the failing call's message

  static CaptureError system(std::string message) { return {Kind::System, std::move(message)}; }
  static CaptureError no_display() { return {Kind::NoDisplay, {}}; }
  static CaptureError no_window() { return {Kind::NoWindow, {}}; }

  bool operator==(const CaptureError&) const = default;
};

// "Bildschirmaufnahme: {message}", "Kein Bildschirm gefunden", "Kein passendes Fenster gefunden".
std::string capture_error_text(const CaptureError& error);
// The variant's name, with the message for System: System("..."), NoDisplay, NoWindow.
std::string capture_error_debug(const CaptureError& error);

}  // namespace plavo_lib::capture
