#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

// The accelerator syntax of the global shortcuts: modifier names and one key name joined by "+",
// such as "CmdOrCtrl+Shift+1" or "Control+Alt+KeyO". Names compare without regard to case.
namespace plavo_lib::hotkeys {

enum Modifier : std::uint8_t {
  kControl = 1,
  kAlt = 2,
  kShift = 4,
  kSuper = 8,
};

struct KeyCombination {
  std::uint8_t modifiers = 0;  // Modifier bits
  // The physical key, named as a page's keyboard event names its code ("KeyA", "Digit1", "F5").
  std::string_view key;
  bool operator==(const KeyCombination&) const = default;
};

// The combination a text names, or a German message saying why it names none.
std::expected<KeyCombination, std::string> parse_accelerator(std::string_view text);

// Every key code a combination can hold.
std::span<const std::string_view> key_codes();

}  // namespace plavo_lib::hotkeys
