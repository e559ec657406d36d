/*
 * Turns the text of an accelerator into the German label shown to the user. The text is cut at
 * each plus sign; the last piece is the key and the ones before it are modifiers, which are
 * translated, freed of duplicates and put in a fixed order. The key is translated on its own and
 * appended. Nothing is refused here: an unknown modifier passes through as written, an unknown key
 * in upper case.
 */
#include "menu/accelerator_label.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace plavo_lib::menu {
namespace {

using Names = std::pair<std::string_view, std::string_view>;

// Several spellings share one label, so "Ctrl+Control" collapses to a single "Strg" later. Names
// match by exact case.
constexpr std::array<Names, 9> kModifiers{{
    {"CmdOrCtrl", "Strg"}, {"Control", "Strg"}, {"Ctrl", "Strg"},
    {"Alt", "Alt"},        {"Option", "Alt"},   {"Shift", "Umschalt"},
    {"Cmd", "Win"},        {"Command", "Win"},  {"Super", "Win"},
}};

constexpr std::array<std::string_view, 4> kModifierOrder{"Strg", "Alt", "Umschalt", "Win"};

constexpr std::array<Names, 19> kKeys{{
    {"ArrowDown", "↓"}, {"ArrowLeft", "←"}, {"ArrowRight", "→"}, {"ArrowUp", "↑"},
    {"Backquote", "`"}, {"Backslash", "\\"}, {"BracketLeft", "["}, {"BracketRight", "]"},
    {"Comma", ","},     {"Period", "."},     {"Semicolon", ";"},   {"Slash", "/"},
    {"Quote", "'"},     {"Enter", "↩"},      {"Equal", "="},       {"Minus", "-"},
    {"Escape", "⎋"},    {"Space", "Leertaste"}, {"Tab", "⇥"},
}};

// The result is a view into the table or `otherwise` itself, so it is valid only as long as they
// are.
std::string_view lookup(std::string_view name, const auto& table, std::string_view otherwise) {
  for (const auto& [from, to] : table)
    if (from == name) return to;
  return otherwise;
}

// Pieces that are none of the four modifiers come first.
int rank(std::string_view modifier) {
  const auto* at = std::find(kModifierOrder.begin(), kModifierOrder.end(), modifier);
  return at == kModifierOrder.end() ? -1 : static_cast<int>(at - kModifierOrder.begin());
}

std::string key_label(std::string_view key) {
  // No entry maps to empty text, so an empty result can stand for "not in the table".
  if (auto named = lookup(key, kKeys, {}); !named.empty()) return std::string(named);
  if (key.starts_with("Key"))
    key.remove_prefix(3);
  else if (key.starts_with("Digit"))
    key.remove_prefix(5);
  // "Numpad5" leaves "Num " plus "5"; the loop below then covers the prefix too, giving "NUM 5".
  std::string shown;
  if (key.starts_with("Numpad")) {
    key.remove_prefix(6);
    shown = "Num ";
  }
  // Only ASCII letters are changed, so the bytes of a multi-byte UTF-8 character stay intact.
  shown += key;
  for (char& c : shown)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return shown;
}

}  // namespace

std::string accelerator_label(std::string_view accelerator) {
  std::vector<std::string_view> pieces;
  // At least one piece is pushed, even for an empty text, so back() below is valid.
  for (std::size_t start = 0;;) {
    const std::size_t plus = accelerator.find('+', start);
    pieces.push_back(accelerator.substr(start, plus == std::string_view::npos ? plus : plus - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  const std::string_view key = pieces.back();
  pieces.pop_back();
  std::vector<std::string_view> modifiers;
  for (std::string_view piece : pieces) {
    const std::string_view name = lookup(piece, kModifiers, piece);
    if (std::find(modifiers.begin(), modifiers.end(), name) == modifiers.end()) modifiers.push_back(name);
  }
  // Unknown pieces all rank -1; the stable sort keeps them in the order written. "Shift+Ctrl+KeyA"
  // ends up as "Strg+Umschalt+A".
  std::stable_sort(modifiers.begin(), modifiers.end(),
                   [](std::string_view a, std::string_view b) { return rank(a) < rank(b); });
  std::string label;
  for (std::string_view m : modifiers) (label += m) += '+';
  return label + key_label(key);
}

}  // namespace plavo_lib::menu
