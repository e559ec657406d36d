/*
 * Finds the keycode for a page's key code in two steps: xkb_key_name turns the code into an XKB
 * key name by position alone, and a table filled by read turns that name into a number. keycode
 * joins the two and needs no display, so it answers from the keymap as it was when read ran.
 */
#include "platform/xkb_keycodes.h"

#include <X11/XKBlib.h>
#include <fmt/format.h>

#include <charconv>
#include <cstring>

namespace plavo_lib::platform {
namespace {

struct NamedKey {
  std::string_view code;
  std::string_view xkb;
};
constexpr NamedKey kNamedKeys[] = {
    {"Backquote", "TLDE"},   {"Minus", "AE11"},         {"Equal", "AE12"},       {"BracketLeft", "AD11"},
    {"BracketRight", "AD12"}, {"Backslash", "BKSL"},    {"Semicolon", "AC10"},   {"Quote", "AC11"},
    {"Comma", "AB08"},       {"Period", "AB09"},        {"Slash", "AB10"},       {"IntlBackslash", "LSGT"},
    {"Escape", "ESC"},       {"Tab", "TAB"},            {"Enter", "RTRN"},       {"Space", "SPCE"},
    {"Backspace", "BKSP"},   {"Insert", "INS"},         {"Delete", "DELE"},      {"Home", "HOME"},
    {"End", "END"},          {"PageUp", "PGUP"},        {"PageDown", "PGDN"},    {"ArrowUp", "UP"},
    {"ArrowDown", "DOWN"},   {"ArrowLeft", "LEFT"},     {"ArrowRight", "RGHT"},  {"PrintScreen", "PRSC"},
    {"ScrollLock", "SCLK"},  {"Pause", "PAUS"},         {"ContextMenu", "COMP"}, {"NumpadDecimal", "KPDL"},
    {"NumpadAdd", "KPAD"},   {"NumpadSubtract", "KPSU"}, {"NumpadMultiply", "KPMU"}, {"NumpadDivide", "KPDV"},
    {"NumpadEnter", "KPEN"},
};

// The letter rows of a US keyboard, top to bottom, with their XKB row names.
constexpr std::pair<std::string_view, std::string_view> kLetterRows[] = {
    {"QWERTYUIOP", "AD"}, {"ASDFGHJKL", "AC"}, {"ZXCVBNM", "AB"}};

// The rest of the text must be one whole number that fits an int: "F" alone, "F1x" and "NumpadAdd"
// give nothing, so the caller can go on to its next pattern.
std::optional<int> number_after(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix) || text.size() == prefix.size()) return std::nullopt;
  int n = 0;
  auto rest = text.substr(prefix.size());
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  if (error != std::errc{} || end != rest.data() + rest.size()) return std::nullopt;
  return n;
}

}  // namespace

std::optional<std::string> xkb_key_name(std::string_view key_code) {
  if (key_code.size() == 4 && key_code.starts_with("Key")) {
    // The column counts from 1: Y is at index 5 of the top row, so "KeyY" becomes "AD06".
    for (auto [letters, row] : kLetterRows)
      if (auto at = letters.find(key_code[3]); at != std::string_view::npos)
        return fmt::format("{}{:02}", row, at + 1);
    return std::nullopt;
  }
  // The 0 key sits to the right of the 9, so "Digit0" is AE10 while "Digit1" is AE01.
  if (auto digit = number_after(key_code, "Digit"); digit && *digit <= 9)
    return fmt::format("AE{:02}", *digit == 0 ? 10 : *digit);
  if (auto digit = number_after(key_code, "Numpad"); digit && *digit <= 9) return fmt::format("KP{}", *digit);
  if (auto f = number_after(key_code, "F"); f && *f >= 1 && *f <= 24) return fmt::format("FK{:02}", *f);
  for (const auto& key : kNamedKeys)
    if (key.code == key_code) return std::string(key.xkb);
  return std::nullopt;
}

XkbKeycodes XkbKeycodes::read(Display* display) {
  XkbKeycodes keycodes;
  XkbDescPtr keymap = XkbGetMap(display, 0, XkbUseCoreKbd);
  if (!keymap) return keycodes;
  if (XkbGetNames(display, XkbKeyNamesMask | XkbKeyAliasesMask, keymap) == Success && keymap->names) {
    // A name of full length, such as "AC01", has no terminating zero, so the length must be
    // bounded.
    auto name_of = [](const char* name) { return std::string(name, strnlen(name, XkbKeyNameLength)); };
    // The counter is wider than a KeyCode, which would wrap at 255 and never end the loop. For a
    // repeated name, emplace keeps the lowest keycode.
    for (unsigned code = keymap->min_key_code; code <= keymap->max_key_code; ++code)
      if (keymap->names->keys && keymap->names->keys[code].name[0] != '\0')
        keycodes.by_name_.emplace(name_of(keymap->names->keys[code].name), code);
    // An alias (such as MENU for COMP) finds the key of its real name.
    for (int i = 0; keymap->names->key_aliases && i < keymap->names->num_key_aliases; ++i) {
      const auto& alias = keymap->names->key_aliases[i];
      // An alias never replaces a name already in the table, and one whose real name is absent is
      // skipped.
      if (auto real = keycodes.by_name_.find(name_of(alias.real)); real != keycodes.by_name_.end())
        keycodes.by_name_.emplace(name_of(alias.alias), real->second);
    }
  }
  // Frees the names too; the table holds its own copies.
  XkbFreeKeyboard(keymap, 0, True);
  return keycodes;
}

std::optional<unsigned> XkbKeycodes::keycode(std::string_view key_code) const {
  auto name = xkb_key_name(key_code);
  if (!name) return std::nullopt;
  auto found = by_name_.find(*name);
  if (found == by_name_.end()) return std::nullopt;
  return found->second;
}

}  // namespace plavo_lib::platform
