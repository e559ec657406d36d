/*
 * Runs parse_menu_accelerator over two tables of shortcut texts. Readable texts must give the
 * whole MenuAccelerator, so modifier flags, key name and German label are compared together. Texts
 * outside the grammar must give nullopt rather than a partly filled accelerator. Each check prints
 * its input text, so a failing row can be found.
 */
#include <gtest/gtest.h>

#include "menu/menu_accelerator.h"

namespace plavo_lib::menu {
namespace {

struct Case {
  const char* text;
  std::optional<MenuAccelerator> expected;
};

// `label` is what the menu shows: the text as the pages write it.
MenuAccelerator acc(bool control, bool alt, bool shift, bool super, std::string key, std::string label) {
  // `key` is the toolkit's key name, such as "KP_7" or "Page_Down", and may differ from what
  // `label` shows.
  return MenuAccelerator{control, alt, shift, super, std::move(key), std::move(label)};
}

TEST(ParseMenuAccelerator, ReadsModifiersAndKeysInEverySpellingInUse) {
  // "Cmd+Command+Super+x" sets the one super flag three times and shows a single "Win".
  // "commandorcontrol" sets control, yet its label keeps the word as written.
  const Case cases[] = {
      {"CmdOrCtrl+Shift+1", acc(true, false, true, false, "1", "Strg+Umschalt+1")},
      {"Control+Alt+CmdOrCtrl+O", acc(true, true, false, false, "o", "Strg+Alt+O")},
      {"commandorcontrol+a", acc(true, false, false, false, "a", "commandorcontrol+A")},
      {"Ctrl+Option+Super+Z", acc(true, true, false, true, "z", "Strg+Alt+Win+Z")},
      {"Cmd+Command+Super+x", acc(false, false, false, true, "x", "Win+X")},
      {"Control+Shift+KeyY", acc(true, false, true, false, "y", "Strg+Umschalt+Y")},
      {"Alt+Digit0", acc(false, true, false, false, "0", "Alt+0")},
      {"F12", acc(false, false, false, false, "F12", "F12")},
      {"Shift+f24", acc(false, false, true, false, "F24", "Umschalt+F24")},
      {"Ctrl+Numpad7", acc(true, false, false, false, "KP_7", "Strg+NUM 7")},
      {"Ctrl+NumpadAdd", acc(true, false, false, false, "KP_Add", "Strg+NUM ADD")},
      {"Ctrl+ArrowUp", acc(true, false, false, false, "Up", "Strg+↑")},
      {"Ctrl+PageDown", acc(true, false, false, false, "Page_Down", "Strg+PAGEDOWN")},
      {"Alt+Space", acc(false, true, false, false, "space", "Alt+Leertaste")},
      {"Alt+Enter", acc(false, true, false, false, "Return", "Alt+↩")},
      {"Ctrl+Backquote", acc(true, false, false, false, "grave", "Strg+`")},
      {"Ctrl+Comma", acc(true, false, false, false, "comma", "Strg+,")},
      {"Ctrl+IntlBackslash", acc(true, false, false, false, "less", "Strg+INTLBACKSLASH")},
      {"Ctrl+BracketLeft", acc(true, false, false, false, "bracketleft", "Strg+[")},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_menu_accelerator(c.text), c.expected) << c.text;
}

TEST(ParseMenuAccelerator, GivesNoneForTextsItCannotRead) {
  // Each text breaks one rule: a key must be present, come last and be the only one. Function keys
  // run from F1 to F24 without a leading zero, so "F0", "F25" and "F05" all fail.
  for (const char* text : {"", "Ctrl", "Ctrl+Shift", "Ctrl+", "+A", "Ctrl++", "Ctrl+A+B", "Hyper+A", "Ctrl+Nonsense",
                           "Ctrl+KeyAB", "Ctrl+Digit10", "F0", "F25", "F05", "Ctrl+ä", "A+Ctrl",
                           // Texts the global shortcuts cannot register get no hint either.
                           "Ctrl+Meta+Z", "Ctrl+,", "Ctrl+Plus", " Ctrl + Shift + 3 "}) {
    EXPECT_EQ(parse_menu_accelerator(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace plavo_lib::menu
