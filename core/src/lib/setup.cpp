#include "lib/setup.h"

#include <filesystem>
#include <future>
#include <memory>

#include "actions/direct_captures.h"
#include "actions/dispatch.h"
#include "base/log.h"
#include "hotkeys/hotkeys.h"
#include "lib/warm_up.h"
#include "menu/tray.h"
#include "platform/appindicator_tray.h"
#include "platform/x11_hotkeys.h"
#include "settings/store.h"
#include "windows/windows.h"

namespace plavo_lib {

expected<void, std::string> setup_app(framework::App& app, const std::optional<std::string>& first_arg) {
  auto& log = log::target("plavo_lib");
  // A folder or a missing path is no file to open, and says nothing.
  std::error_code ec;
  const bool opens_image = first_arg && std::filesystem::is_regular_file(*first_arg, ec);
  // The file is read and decoded from the start on, while the web engine and the tray come up;
  // it is delivered in its place after the shortcuts.
  using Read = expected<capture::OpenedImage, std::string>;
  std::shared_ptr<std::future<Read>> opening;
  if (opens_image) {
    auto read = std::make_shared<std::packaged_task<Read()>>([path = *first_arg] { return actions::read_image_file(path); });
    opening = std::make_shared<std::future<Read>>(read->get_future());
    app.workers().submit([read] { (*read)(); });
  }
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
  // The editor is the first window then: its web process starts while the tray comes up.
  if (opens_image) {
    if (auto built = windows::build_editor(app); !built) log.error("{}", built.error());
  }

  // The shortcuts are in place before the tray icon shows, so that a press as soon as it is
  // there is heard.
  if (auto backend = platform::make_x11_shortcut_backend(); backend) {
    std::shared_ptr<hotkeys::ShortcutBackend> shortcuts = std::move(*backend);
    app.states().manage(shortcuts);
    const auto failures =
        hotkeys::apply_hotkeys(*shortcuts, hotkeys, [&app](actions::Action a) { actions::dispatch_action(app, a); });
    for (const auto& failure : failures) log.warn("Kürzel nicht verfügbar: {}", failure);
  } else {
    log.warn("Globale Kürzel nicht verfügbar: {}", backend.error());
  }
  // Clicks on action items reach the application's menu-event handler; quitting ends the loop
  // directly, past the run-event handler that refuses exits without a code.
  auto tray = std::make_shared<platform::AppIndicatorTray>(platform::TrayEvents{
      .menu_event = [&app](std::string_view id) { app.menu_event(id); },
      .quit = [&app] { app.quit(); },
  });
  if (auto created = menu::create_tray(*tray, hotkeys); !created) return unexpected(created.error());
  // Looked up by the interface type, so it is registered under it.
  app.states().manage(std::shared_ptr<menu::TrayComponent>(tray));

  // The web process, the overlay pages and the text engine start once the loop is at rest.
  warm_up_after_start(app, opens_image);

  if (opening) {
    // On a worker, so that the loop serves the editor's page meanwhile.
    app.workers().submit([&app, opening] {
      auto opened = opening->get();
      if (!opened) {
        log::target("plavo_lib").error("{}", opened.error());
      } else if (auto shown = actions::open_in_editor(app, std::move(*opened)); !shown) {
        log::target("plavo_lib").error("{}", shown.error());
      }
    });
  }
  return {};
}

}  // namespace plavo_lib
