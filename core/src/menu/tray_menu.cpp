/*
 * Lays out the tray menu as plain values, without any native call. tray_menu_entries fixes the
 * order and the wording and pairs actions with their shortcuts from the settings; tray_menu_item
 * makes an entry of each pair, with the action's id text as the id that a click reports back.
 */
#include "menu/tray_menu.h"

namespace plavo_lib::menu {

using actions::Action;

MenuEntry tray_menu_item(Action action, std::string_view label, const settings::Accelerator& accelerator) {
  MenuEntry entry{MenuEntryKind::Action, std::string(actions::action_id(action)), std::string(label), std::nullopt};
  // A refused text comes back as nullopt, so the entry equals one whose shortcut was never set.
  if (accelerator) entry.accelerator = parse_menu_accelerator(*accelerator);
  return entry;
}

std::vector<MenuEntry> tray_menu_entries(const settings::Hotkeys& h) {
  // A default-made MenuEntry is already a separator with empty id and label.
  const MenuEntry separator{};
  // For the actions that are given no shortcut from the hotkeys.
  const settings::Accelerator none;
  // The active window comes before the window choice, unlike in the action order.
  return {
      tray_menu_item(Action::CaptureFullscreen, "Vollbild aufnehmen", h.fullscreen),
      tray_menu_item(Action::CaptureArea, "Bereich aufnehmen", h.area),
      tray_menu_item(Action::CaptureRepeatArea, "Bereich wiederholen", h.repeat_area),
      tray_menu_item(Action::CaptureActiveWindow, "Aktives Fenster aufnehmen", h.active_window),
      tray_menu_item(Action::CaptureAnyWindow, "Fenster wählen \u2026", h.any_window),
      separator,
      tray_menu_item(Action::RecognizeText, "Text / QR-Code erkennen", h.ocr),
      tray_menu_item(Action::LoadClipboard, "Bild aus Zwischenablage", none),
      tray_menu_item(Action::OpenFile, "Bild öffnen \u2026", none),
      separator,
      tray_menu_item(Action::ShowApp, "Editor zeigen", h.show_app),
      tray_menu_item(Action::Settings, "Einstellungen \u2026", none),
      separator,
      MenuEntry{MenuEntryKind::Quit, std::string(kQuitItemId), std::string(kQuitLabel), std::nullopt},
  };
}

}  // namespace plavo_lib::menu
