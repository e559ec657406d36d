/*
 * Builds the German texts with which command calls are rejected, each a new string made from the
 * names passed in.
 */
#pragma once

#include <string>
#include <string_view>

// The framework's own rejection texts for command calls.
namespace plavo_lib::framework {

inline std::string unknown_command_text(std::string_view command) {
  return "Befehl " + std::string(command) + " nicht gefunden";
}
inline std::string missing_key_text(std::string_view command, std::string_view key) {
  return "Befehl " + std::string(command) + ": Argument " + std::string(key) + " fehlt";
}
// The key comes before the command here but after it in missing_key_text, and the compiler cannot
// notice a swap. ("shape", "set_bounds", "array") gives "Argument shape von Befehl set_bounds
// ungültig: array".
inline std::string invalid_argument_text(std::string_view key, std::string_view command, std::string_view message) {
  return "Argument " + std::string(key) + " von Befehl " + std::string(command) + " ungültig: " + std::string(message);
}
inline std::string missing_state_text(std::string_view handle, std::string_view command) {
  return "Zustand " + std::string(handle) + " für Befehl " + std::string(command) + " nicht verfügbar";
}
inline std::string not_allowed_text(std::string_view key, std::string_view label) {
  return "Befehl " + std::string(key) + " ist für Fenster " + std::string(label) + " nicht erlaubt";
}
inline std::string not_supported_text(std::string_view key) {
  return "Befehl " + std::string(key) + " wird von diesem Programm nicht unterstützt";
}

}  // namespace plavo_lib::framework
