/*
 * Supplies the starting shortcuts; the four fields not assigned here stay unset.
 */
#include "settings/settings.h"

namespace plavo_lib::settings {

Hotkeys default_hotkeys() {
  Hotkeys h;
  h.fullscreen = "CmdOrCtrl+Shift+1";
  h.area = "CmdOrCtrl+Shift+2";
  h.ocr = "Control+Alt+CmdOrCtrl+O";
  return h;
}

}  // namespace plavo_lib::settings
