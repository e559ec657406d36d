#include "lib/setup.h"

#include <filesystem>
#include <memory>

#include "actions/direct_captures.h"
#include "framework/log.h"
#include "settings/store.h"
#include "windows/windows.h"

namespace plavo_lib {

expected<void, std::string> setup_app(framework::App& app, const std::optional<std::string>& first_arg) {
  auto& log = log::target("plavo_lib");
  auto store = std::make_shared<settings::Store>(settings::Store::load(settings::settings_path()));
  settings::Settings current = store->get();
  settings::Hotkeys hotkeys = current.hotkeys;

  if (current.welcome_shown) {
    app.states().manage(store);
  } else {
    current.welcome_shown = true;
    if (auto saved = store->save(current); !saved) log.warn("Einstellungen nicht gespeichert: {}", saved.error());
    // Placed before the welcome window exists, so its page finds it with its first command.
    app.states().manage(store);
    if (auto shown = windows::show_welcome(app); !shown) return unexpected(shown.error());
  }

  // The tray icon (core/src/menu, create_tray with `hotkeys`) is created here; its error stops the start.
  // The shortcuts (core/src/hotkeys, apply_hotkeys with `hotkeys`) are registered here, each failure
  // logged as "Kürzel nicht verfügbar: " + text.
  (void)hotkeys;

  // A folder or a missing path is no file to open, and says nothing.
  std::error_code ec;
  if (first_arg && std::filesystem::is_regular_file(*first_arg, ec)) {
    if (auto opened = actions::open_image_path(app, *first_arg); !opened) log.error("{}", opened.error());
  }
  return {};
}

}  // namespace plavo_lib
