/*
 * Reads and applies the settings record. For launch at login both commands ask autostart_enabled()
 * rather than the stored flag, which may differ from it. Saving goes step by step: the first
 * failure ends the command, and the steps done before it stay in effect.
 */
#include "commands/settings_commands.h"

#include "base/window_labels.h"
#include "commands/shortcut_commands.h"
#include "framework/errors.h"
#include "menu/tray.h"
#include "settings/launch_at_login.h"

namespace plavo_lib::commands {

settings::Settings get_settings(App*, std::shared_ptr<settings::Store> store) {
  settings::Settings record = store->get();
  record.launch_at_login = settings::autostart_enabled(*settings::this_program_autostart());
  return record;
}

expected<std::vector<std::string>, std::string> set_settings(settings::Settings received, App* app,
                                                             std::shared_ptr<settings::Store> store) {
  // Taken before save() replaces the record, since the hotkey comparison further down needs the
  // previous accelerators.
  const settings::Settings old = store->get();
  auto autostart = settings::this_program_autostart();
  if (received.launch_at_login != settings::autostart_enabled(*autostart)) {
    if (auto switched = settings::set_autostart(*autostart, received.launch_at_login); !switched)
      return unexpected(switched.error());
  }
  // Comes after the autostart switch, so a refused switch leaves the stored record as it was.
  if (auto saved = store->save(received); !saved) return unexpected(saved.error());
  if (auto editor = app->get_window(labels::kEditor)) {
    if (auto set = editor->set_always_on_top(received.always_on_top); !set) return unexpected(set.error());
  }
  // Unset accelerators are equal to each other; set ones compare byte for byte, case included.
  if (received.hotkeys == old.hotkeys) return std::vector<std::string>{};
  auto tray = app->state<menu::TrayComponent>();
  if (!tray) return unexpected(framework::missing_state_text("tray", "set_settings"));
  if (auto rebuilt = menu::refresh_tray_menu(*tray, received.hotkeys); !rebuilt) return unexpected(rebuilt.error());
  return register_hotkeys(*app, received.hotkeys, "set_settings");
}

}  // namespace plavo_lib::commands
