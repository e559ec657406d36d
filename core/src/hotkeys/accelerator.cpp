/*
 * Turns an accelerator text into modifier bits and one key code by cutting it at each "+" and
 * looking the parts up in fixed tables. A part is tried as a modifier first, then as a key, and
 * the key has to come last. The key is a view of a string literal from these tables, so the result
 * does not depend on the lifetime of the parsed text. The first fault from the left ends the
 * parse.
 */
#include "hotkeys/accelerator.h"

#include <algorithm>
#include <optional>
#include <ranges>
#include <vector>

namespace plavo_lib::hotkeys {
namespace {

// The order counts: key_named() takes letters from index 0 and digits from index 26, so KeyA to
// KeyZ and then Digit0 to Digit9 must stay in front and in sequence.
constexpr std::string_view kKeyCodes[] = {
    "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ", "KeyK", "KeyL", "KeyM",
    "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24",
    "Backquote", "Minus", "Equal", "BracketLeft", "BracketRight", "Backslash", "Semicolon", "Quote",
    "Comma", "Period", "Slash", "IntlBackslash",
    "Escape", "Tab", "Enter", "Space", "Backspace", "Insert", "Delete", "Home", "End", "PageUp", "PageDown",
    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "PrintScreen", "ScrollLock", "Pause", "ContextMenu",
    "Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7", "Numpad8",
    "Numpad9", "NumpadDecimal", "NumpadAdd", "NumpadSubtract", "NumpadMultiply", "NumpadDivide", "NumpadEnter",
};

struct Alias {
  std::string_view name;
  std::string_view code;
};
// Each code here is also spelled this way in kKeyCodes, so "Esc" and "Escape" give combinations
// that compare equal.
constexpr Alias kKeyAliases[] = {
    {"Up", "ArrowUp"}, {"Down", "ArrowDown"}, {"Left", "ArrowLeft"}, {"Right", "ArrowRight"},
    {"Esc", "Escape"}, {"Return", "Enter"},
};

struct ModifierName {
  std::string_view name;
  Modifier modifier;
};
// CmdOrCtrl is the Control key here; Cmd and Command name the Super key, as the pages show them.
constexpr ModifierName kModifierNames[] = {
    {"CmdOrCtrl", kControl}, {"CommandOrControl", kControl}, {"Control", kControl}, {"Ctrl", kControl},
    {"Alt", kAlt}, {"Option", kAlt}, {"Shift", kShift},
    {"Super", kSuper}, {"Cmd", kSuper}, {"Command", kSuper},
};

// Folds only A to Z, whatever the locale; other bytes must match exactly, and names of different
// length are unequal.
bool same_name(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(a, b, {}, lower, lower);
}

std::optional<Modifier> modifier_named(std::string_view name) {
  for (const auto& m : kModifierNames)
    if (same_name(m.name, name)) return m.modifier;
  return std::nullopt;
}

std::optional<std::string_view> key_named(std::string_view name) {
  for (auto code : kKeyCodes)
    if (same_name(code, name)) return code;
  for (const auto& a : kKeyAliases)
    if (same_name(a.name, name)) return a.code;
  // A single letter or digit names its key: "O" is KeyO, "1" is Digit1.
  if (name.size() == 1) {
    // "o" is raised to "O" and gives index 14, KeyO; "1" gives index 26 + 1 = 27, Digit1.
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return kKeyCodes[static_cast<std::size_t>(c - 'A')];
    if (c >= '0' && c <= '9') return kKeyCodes[26 + static_cast<std::size_t>(c - '0')];
  }
  return std::nullopt;
}

std::string quoted(std::string_view name) { return "„" + std::string(name) + "“"; }

}  // namespace

std::expected<KeyCombination, std::string> parse_accelerator(std::string_view text) {
  if (text.empty()) return std::unexpected("Kürzel ist leer");
  // The split keeps empty pieces: "Ctrl++A" gives "Ctrl", "" and "A", and "Ctrl+" ends in an empty
  // piece, so both are refused in the loop.
  auto pieces = text | std::views::split('+') |
                std::views::transform([](auto r) { return std::string_view(r.begin(), r.end()); });
  std::vector<std::string_view> parts(pieces.begin(), pieces.end());
  KeyCombination combination;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto part = parts[i];
    if (part.empty()) return std::unexpected("Leerer Teil im Kürzel");
    bool last = i + 1 == parts.size();
    // A modifier in last place leaves no key, as in "Ctrl+Shift". One given twice changes nothing,
    // since its bit is or-ed in.
    if (auto modifier = modifier_named(part)) {
      if (last) return std::unexpected("Taste fehlt nach den Zusatztasten");
      combination.modifiers |= *modifier;
      continue;
    }
    auto key = key_named(part);
    // In front of the last part only modifiers may stand: "A+B" fails as more than one key,
    // "Foo+B" as an unknown modifier.
    if (!last) return std::unexpected(key ? "Mehr als eine Taste" : "Unbekannte Zusatztaste " + quoted(part));
    if (!key) return std::unexpected("Unbekannte Taste " + quoted(part));
    combination.key = *key;
  }
  // Reached only after the last part was read as a key, so the key is set; the modifiers may be 0,
  // as for "F5".
  return combination;
}

std::span<const std::string_view> key_codes() { return kKeyCodes; }

}  // namespace plavo_lib::hotkeys
