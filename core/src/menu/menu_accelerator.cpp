/*
 * Translates a shortcut's text into the values a tray menu item needs to show it. The hotkeys
 * parser does the reading, so a text it refuses yields no accelerator here either. The parsed
 * combination supplies the four modifier flags and, through keysym_of, the key's name. The label
 * comes from the original text instead, by way of accelerator_label.
 */
#include "menu/menu_accelerator.h"

#include <array>
#include <utility>

#include "hotkeys/accelerator.h"
#include "menu/accelerator_label.h"

namespace plavo_lib::menu {
namespace {

// The X keysym name of a physical key code, as the menu shows it.
std::string keysym_of(std::string_view code) {
  // Call it only once the prefix has matched; substr throws when the prefix is longer than the
  // code.
  auto rest = [&](std::string_view prefix) { return code.substr(prefix.size()); };
  // Letters are named in lower case: "KeyA" gives "a". Indexing needs a character after "Key".
  if (code.starts_with("Key")) return std::string(1, static_cast<char>(rest("Key")[0] - 'A' + 'a'));
  if (code.starts_with("Digit")) return std::string(rest("Digit"));
  // The length limit admits "F5" and "F12" and keeps longer names that begin with F out of this
  // case.
  if (code.size() <= 3 && code.starts_with("F")) return std::string(code);
  // Seven characters are the prefix plus one, so "Numpad5" gives "KP_5", while "NumpadAdd" goes on
  // to the table.
  if (code.starts_with("Numpad") && code.size() == 7) return "KP_" + std::string(rest("Numpad"));

  static constexpr std::array<std::pair<std::string_view, std::string_view>, 37> kNamed{{
      {"Backquote", "grave"},       {"Minus", "minus"},           {"Equal", "equal"},
      {"BracketLeft", "bracketleft"}, {"BracketRight", "bracketright"}, {"Backslash", "backslash"},
      {"Semicolon", "semicolon"},   {"Quote", "apostrophe"},      {"Comma", "comma"},
      {"Period", "period"},         {"Slash", "slash"},           {"IntlBackslash", "less"},
      {"Escape", "Escape"},         {"Tab", "Tab"},               {"Enter", "Return"},
      {"Space", "space"},           {"Backspace", "BackSpace"},   {"Insert", "Insert"},
      {"Delete", "Delete"},         {"Home", "Home"},             {"End", "End"},
      {"PageUp", "Page_Up"},        {"PageDown", "Page_Down"},    {"ArrowUp", "Up"},
      {"ArrowDown", "Down"},        {"ArrowLeft", "Left"},        {"ArrowRight", "Right"},
      {"PrintScreen", "Print"},     {"ScrollLock", "Scroll_Lock"}, {"Pause", "Pause"},
      {"ContextMenu", "Menu"},      {"NumpadDecimal", "KP_Decimal"}, {"NumpadAdd", "KP_Add"},
      {"NumpadSubtract", "KP_Subtract"}, {"NumpadMultiply", "KP_Multiply"}, {"NumpadDivide", "KP_Divide"},
      {"NumpadEnter", "KP_Enter"},
  }};
  for (const auto& [name, keysym] : kNamed) {
    if (name == code) return std::string(keysym);
  }
  // A code that no case covers is passed on unchanged rather than treated as an error.
  return std::string(code);
}

}  // namespace

std::optional<MenuAccelerator> parse_menu_accelerator(std::string_view text) {
  // The menu shows exactly the shortcuts that the global shortcuts can register.
  auto combination = hotkeys::parse_accelerator(text);
  if (!combination) return std::nullopt;
  // Each modifier is a bit in one mask; the comparison with zero turns the masked bit into a bool.
  return MenuAccelerator{
      .control = (combination->modifiers & hotkeys::kControl) != 0,
      .alt = (combination->modifiers & hotkeys::kAlt) != 0,
      .shift = (combination->modifiers & hotkeys::kShift) != 0,
      .super = (combination->modifiers & hotkeys::kSuper) != 0,
      .key = keysym_of(combination->key),
      .label = accelerator_label(text),
  };
}

}  // namespace plavo_lib::menu
