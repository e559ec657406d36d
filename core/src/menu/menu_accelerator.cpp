#include "menu/menu_accelerator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace plavo_lib::menu {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Applies a modifier name to `acc`; false when `name` is no modifier.
bool apply_modifier(std::string_view name, MenuAccelerator& acc) {
  static constexpr std::array<std::pair<std::string_view, bool MenuAccelerator::*>, 13> kModifiers{{
      {"cmdorctrl", &MenuAccelerator::control},
      {"commandorcontrol", &MenuAccelerator::control},
      {"cmdorcontrol", &MenuAccelerator::control},
      {"commandorctrl", &MenuAccelerator::control},
      {"control", &MenuAccelerator::control},
      {"ctrl", &MenuAccelerator::control},
      {"alt", &MenuAccelerator::alt},
      {"option", &MenuAccelerator::alt},
      {"shift", &MenuAccelerator::shift},
      {"super", &MenuAccelerator::super},
      {"cmd", &MenuAccelerator::super},
      {"command", &MenuAccelerator::super},
      {"meta", &MenuAccelerator::super},
  }};
  for (const auto& [modifier, flag] : kModifiers) {
    if (modifier == name) {
      acc.*flag = true;
      return true;
    }
  }
  return false;
}

// Key names in both spellings in use: the plain one ("A", "PageUp", ",") and the physical key
// code that the settings page records ("KeyA", "Digit1", "Comma").
std::optional<std::string> keysym_of(std::string_view name) {
  const std::string key = lower(name);
  auto rest = [&](std::string_view prefix) -> std::optional<std::string_view> {
    if (key.size() > prefix.size() && key.starts_with(prefix)) return std::string_view(key).substr(prefix.size());
    return std::nullopt;
  };
  auto letter = [](std::string_view s) { return s.size() == 1 && s[0] >= 'a' && s[0] <= 'z'; };
  auto digit = [](std::string_view s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; };

  if (letter(key) || digit(key)) return key;
  if (auto r = rest("key"); r && letter(*r)) return std::string(*r);
  if (auto r = rest("digit"); r && digit(*r)) return std::string(*r);
  if (auto r = rest("numpad"); r && digit(*r)) return "KP_" + std::string(*r);
  if (auto r = rest("f"); r && std::ranges::all_of(*r, [](char c) { return c >= '0' && c <= '9'; }) &&
                          r->size() <= 2 && r->front() != '0') {
    const int n = std::stoi(std::string(*r));
    if (n <= 24) return "F" + std::to_string(n);
  }

  static constexpr std::array<std::pair<std::string_view, std::string_view>, 56> kNamed{{
      {"space", "space"},           {"enter", "Return"},          {"return", "Return"},
      {"tab", "Tab"},               {"backspace", "BackSpace"},   {"delete", "Delete"},
      {"del", "Delete"},            {"escape", "Escape"},         {"esc", "Escape"},
      {"insert", "Insert"},         {"home", "Home"},             {"end", "End"},
      {"pageup", "Page_Up"},        {"pagedown", "Page_Down"},    {"up", "Up"},
      {"arrowup", "Up"},            {"down", "Down"},             {"arrowdown", "Down"},
      {"left", "Left"},             {"arrowleft", "Left"},        {"right", "Right"},
      {"arrowright", "Right"},      {"printscreen", "Print"},     {"scrolllock", "Scroll_Lock"},
      {"pause", "Pause"},           {"numlock", "Num_Lock"},      {"plus", "plus"},
      {"minus", "minus"},           {"-", "minus"},               {"equal", "equal"},
      {"=", "equal"},               {"comma", "comma"},           {",", "comma"},
      {"period", "period"},         {".", "period"},              {"slash", "slash"},
      {"/", "slash"},               {"backslash", "backslash"},   {"\\", "backslash"},
      {"semicolon", "semicolon"},   {";", "semicolon"},           {"quote", "apostrophe"},
      {"'", "apostrophe"},          {"backquote", "grave"},       {"`", "grave"},
      {"bracketleft", "bracketleft"}, {"[", "bracketleft"},       {"bracketright", "bracketright"},
      {"]", "bracketright"},        {"numpadadd", "KP_Add"},      {"numpadsubtract", "KP_Subtract"},
      {"numpadmultiply", "KP_Multiply"}, {"numpaddivide", "KP_Divide"}, {"numpaddecimal", "KP_Decimal"},
      {"numpadenter", "KP_Enter"},  {"numpadequal", "KP_Equal"},
  }};
  for (const auto& [spelling, keysym] : kNamed) {
    if (spelling == key) return std::string(keysym);
  }
  return std::nullopt;
}

}  // namespace

std::optional<MenuAccelerator> parse_menu_accelerator(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t plus = text.find('+', start);
    pieces.push_back(trim(text.substr(start, plus == std::string_view::npos ? plus : plus - start)));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  MenuAccelerator acc;
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    if (!apply_modifier(lower(pieces[i]), acc)) return std::nullopt;
  }
  auto key = keysym_of(pieces.back());
  if (!key) return std::nullopt;
  acc.key = std::move(*key);
  return acc;
}

}  // namespace plavo_lib::menu
