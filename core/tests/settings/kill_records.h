#pragma once

#include <string>

#include "settings/settings.h"

// Two records of different sizes that the save loop writes in turn.
inline plavo_lib::settings::Settings kill_record(int which) {
  plavo_lib::settings::Settings s;
  if (which == 1) {
    s.hotkeys = {"Super+F1", "Super+F2", "Super+F3", "Super+F4", "Super+F5", "Super+F6", "Super+F7"};
    s.save_folder = std::filesystem::path("/home/test/" + std::string(3000, 'b'));
    s.color_format = plavo_lib::settings::ColorFormat::Oklch;
    s.welcome_shown = true;
  }
  return s;
}
