/*
 * Builds the tray menu from different hotkey settings and compares the resulting entries. The
 * default hotkeys pin the full list with its order, ids, labels and separators. The other tests
 * vary the hotkeys and check that an accelerator lands on the right item, or on none, while the
 * items themselves stay. Helpers build the expected entries so that they read like the menu.
 */
#include <gtest/gtest.h>

#include "menu/tray_menu.h"

namespace plavo_lib::menu {
namespace {

using Kind = MenuEntryKind;

// Takes the label first and the key second, followed by control, alt, shift and super. Both texts
// are strings, so swapping them compiles and only shows up as a failed comparison.
MenuAccelerator acc(std::string label, std::string key, bool control, bool alt = false, bool shift = false,
                    bool super = false) {
  return MenuAccelerator{control, alt, shift, super, std::move(key), std::move(label)};
}

// A default-constructed entry is what the menu uses as a separator, with an empty id and no
// accelerator.
const MenuEntry kSeparator{};

MenuEntry item(std::string id, std::string label, std::optional<MenuAccelerator> a = std::nullopt) {
  return MenuEntry{Kind::Action, std::move(id), std::move(label), std::move(a)};
}

TEST(TrayMenuEntries, DefaultHotkeysGiveTheMenuInOrderWithThreeAccelerators) {
  const std::vector<MenuEntry> expected{
      item("capture-fullscreen", "Vollbild aufnehmen", acc("Strg+Umschalt+1", "1", true, false, true)),
      item("capture-area", "Bereich aufnehmen", acc("Strg+Umschalt+2", "2", true, false, true)),
      item("capture-repeat-area", "Bereich wiederholen"),
      item("capture-active-window", "Aktives Fenster aufnehmen"),
      item("capture-any-window", "Fenster w\u00e4hlen \u2026"),
      kSeparator,
      item("recognize-text", "Text / QR-Code erkennen", acc("Strg+Alt+O", "o", true, true)),
      item("load-clipboard", "Bild aus Zwischenablage"),
      item("open-file", "Bild \u00f6ffnen \u2026"),
      kSeparator,
      item("show-app", "Editor zeigen"),
      item("settings", "Einstellungen \u2026"),
      kSeparator,
      MenuEntry{Kind::Quit, "quit", "Plavo beenden", std::nullopt},
  };
  EXPECT_EQ(tray_menu_entries(settings::default_hotkeys()), expected);
}

TEST(TrayMenuEntries, EachHotkeyGoesToItsItemAndOnlyThere) {
  settings::Hotkeys h;
  // All seven hotkeys get a different key, so an accelerator attached to the wrong item cannot
  // match by chance.
  h.fullscreen = "F1";
  h.area = "Shift+F2";
  h.repeat_area = "Alt+Shift+KeyR";
  h.active_window = "Super+F4";
  h.any_window = "Control+Digit9";
  h.ocr = "Ctrl+PageUp";
  h.show_app = "CmdOrCtrl+Alt+Shift+Super+E";
  const std::vector<std::pair<std::string, std::optional<MenuAccelerator>>> expected{
      {"capture-fullscreen", acc("F1", "F1", false)},
      {"capture-area", acc("Umschalt+F2", "F2", false, false, true)},
      {"capture-repeat-area", acc("Alt+Umschalt+R", "r", false, true, true)},
      {"capture-active-window", acc("Win+F4", "F4", false, false, false, true)},
      {"capture-any-window", acc("Strg+9", "9", true)},
      {"", std::nullopt},
      {"recognize-text", acc("Strg+PAGEUP", "Page_Up", true)},
      {"load-clipboard", std::nullopt},
      {"open-file", std::nullopt},
      {"", std::nullopt},
      {"show-app", acc("Strg+Alt+Umschalt+Win+E", "e", true, true, true, true)},
      {"settings", std::nullopt},
      {"", std::nullopt},
      {"quit", std::nullopt},
  };
  const auto entries = tray_menu_entries(h);
  // Stops here on a size mismatch, because the loop below indexes both lists with the same `i`.
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].id, expected[i].first) << i;
    EXPECT_EQ(entries[i].accelerator, expected[i].second) << entries[i].id;
  }
}

TEST(TrayMenuEntries, UnsetAndUnreadableShortcutsLeaveTheItemWithoutAccelerator) {
  settings::Hotkeys h = settings::default_hotkeys();
  // The defaults give accelerators to just these three items. With one unset, one unreadable and
  // one empty, the whole menu must be without accelerators, which is why the loop checks every
  // entry.
  h.fullscreen = std::nullopt;
  h.area = "Ctrl+Shift+Nonsense";
  h.ocr = "";
  for (const MenuEntry& entry : tray_menu_entries(h)) {
    EXPECT_EQ(entry.accelerator, std::nullopt) << entry.id;
  }
  const auto entries = tray_menu_entries(h);
  // Index 1 is the area item, whose shortcut cannot be read: it loses the hint but keeps its label
  // and kind.
  EXPECT_EQ(entries[1].label, "Bereich aufnehmen");  // still there
  EXPECT_EQ(entries[1].kind, Kind::Action);
}

}  // namespace
}  // namespace plavo_lib::menu
