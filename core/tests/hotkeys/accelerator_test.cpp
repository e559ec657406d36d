/*
 * Runs accelerator texts through parse_accelerator and compares the result with the expected
 * modifier bits and key code, or with the exact reason for refusal. The last test takes its texts
 * from key_codes(), so a code added there is covered without a change here.
 */
#include "hotkeys/accelerator.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace plavo_lib::hotkeys;

// `modifiers` holds the expected bits joined with "or"; `key` is the code in its full spelling,
// whatever short form or case `text` uses.
struct Valid {
  const char* text;
  std::uint8_t modifiers;
  const char* key;
};

TEST(ParseAccelerator, ValidTextsNameTheirCombination) {
  const Valid cases[] = {
      {"CmdOrCtrl+Shift+1", kControl | kShift, "Digit1"},
      {"CmdOrCtrl+Shift+2", kControl | kShift, "Digit2"},
      {"Control+Alt+CmdOrCtrl+O", kControl | kAlt, "KeyO"},  // Control named twice is one Control
      {"Control+Shift+KeyS", kControl | kShift, "KeyS"},
      {"Alt+Digit4", kAlt, "Digit4"},
      {"F9", 0, "F9"},
      {"Super+Shift+KeyS", kSuper | kShift, "KeyS"},
      {"Shift+Space", kShift, "Space"},
      {"Alt+Numpad5", kAlt, "Numpad5"},
      {"Ctrl+F24", kControl, "F24"},
      {"Cmd+Option+Digit0", kSuper | kAlt, "Digit0"},
      {"CommandOrControl+Command+ArrowLeft", kControl | kSuper, "ArrowLeft"},
      {"control+shift+keya", kControl | kShift, "KeyA"},
      {"Shift+z", kShift, "KeyZ"},
      {"Control+Up", kControl, "ArrowUp"},
      {"Alt+Esc", kAlt, "Escape"},
      {"Shift+Return", kShift, "Enter"},
      {"Shift+PrintScreen", kShift, "PrintScreen"},
      {"Control+IntlBackslash", kControl, "IntlBackslash"},
      {"Control+NumpadEnter", kControl, "NumpadEnter"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_accelerator(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(*parsed, (KeyCombination{c.modifiers, c.key})) << c.text;
  }
}

TEST(ParseAccelerator, InvalidTextsAreRefusedWithTheirReason) {
  // Parts are taken as written: the blank in "Control + A" belongs to the modifier's name and
  // makes it unknown. Order counts as well, since in "A+Control" everything after the key is
  // refused as a second key.
  const std::pair<const char*, const char*> cases[] = {
      {"", "Kürzel ist leer"},
      {"Control+Shift", "Taste fehlt nach den Zusatztasten"},
      {"Shift", "Taste fehlt nach den Zusatztasten"},
      {"Control++A", "Leerer Teil im Kürzel"},
      {"Control+", "Leerer Teil im Kürzel"},
      {"+A", "Leerer Teil im Kürzel"},
      {"Control+KeyA+KeyB", "Mehr als eine Taste"},
      {"A+Control", "Mehr als eine Taste"},
      {"Hyper+KeyA", "Unbekannte Zusatztaste „Hyper“"},
      {"Control+Bogus", "Unbekannte Taste „Bogus“"},
      {"Control+F25", "Unbekannte Taste „F25“"},
      {"Control + A", "Unbekannte Zusatztaste „Control “"},
      {"Control+Ä", "Unbekannte Taste „Ä“"},
      {"Control+CapsLock", "Unbekannte Taste „CapsLock“"},
  };
  for (const auto& [text, message] : cases) {
    auto parsed = parse_accelerator(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error(), message) << text;
  }
}

TEST(ParseAccelerator, EveryKeyCodeParsesAsItself) {
  std::set<std::string_view> seen;
  for (auto code : key_codes()) {
    // insert reports false for a code that is already in the set, so a code listed twice fails
    // here.
    EXPECT_TRUE(seen.insert(code).second) << code;
    auto parsed = parse_accelerator("Shift+" + std::string(code));
    ASSERT_TRUE(parsed) << code;
    EXPECT_EQ(parsed->key, code);
  }
}

}  // namespace
