#include <gtest/gtest.h>

#include "menu/menu_accelerator.h"

namespace plavo_lib::menu {
namespace {

struct Case {
  const char* text;
  std::optional<MenuAccelerator> expected;
};

MenuAccelerator acc(bool control, bool alt, bool shift, bool super, std::string key) {
  return MenuAccelerator{control, alt, shift, super, std::move(key)};
}

TEST(ParseMenuAccelerator, ReadsModifiersAndKeysInEverySpellingInUse) {
  const Case cases[] = {
      {"CmdOrCtrl+Shift+1", acc(true, false, true, false, "1")},
      {"Control+Alt+CmdOrCtrl+O", acc(true, true, false, false, "o")},
      {"commandorcontrol+a", acc(true, false, false, false, "a")},
      {"Ctrl+Option+Meta+Z", acc(true, true, false, true, "z")},
      {"Cmd+Command+Super+x", acc(false, false, false, true, "x")},
      {"Control+Shift+KeyY", acc(true, false, true, false, "y")},
      {"Alt+Digit0", acc(false, true, false, false, "0")},
      {"F12", acc(false, false, false, false, "F12")},
      {"Shift+f24", acc(false, false, true, false, "F24")},
      {"Ctrl+Numpad7", acc(true, false, false, false, "KP_7")},
      {"Ctrl+NumpadAdd", acc(true, false, false, false, "KP_Add")},
      {"Ctrl+ArrowUp", acc(true, false, false, false, "Up")},
      {"Ctrl+PageDown", acc(true, false, false, false, "Page_Down")},
      {"Alt+Space", acc(false, true, false, false, "space")},
      {"Alt+Enter", acc(false, true, false, false, "Return")},
      {"Ctrl+Backquote", acc(true, false, false, false, "grave")},
      {"Ctrl+,", acc(true, false, false, false, "comma")},
      {"Ctrl+BracketLeft", acc(true, false, false, false, "bracketleft")},
      {"Ctrl+Plus", acc(true, false, false, false, "plus")},
      {" Ctrl + Shift + 3 ", acc(true, false, true, false, "3")},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_menu_accelerator(c.text), c.expected) << c.text;
}

TEST(ParseMenuAccelerator, GivesNoneForTextsItCannotRead) {
  for (const char* text : {"", "Ctrl", "Ctrl+Shift", "Ctrl+", "+A", "Ctrl++", "Ctrl+A+B", "Hyper+A", "Ctrl+Nonsense",
                           "Ctrl+KeyAB", "Ctrl+Digit10", "F0", "F25", "F05", "Ctrl+ä", "A+Ctrl"}) {
    EXPECT_EQ(parse_menu_accelerator(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace plavo_lib::menu
