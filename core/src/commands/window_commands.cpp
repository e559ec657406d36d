/*
 * Carries out the pages' window, file, action, clipboard and restart calls by forwarding to the
 * code that owns each. A step that fails ends its command before later steps run, so
 * edit_current() shows no editor when the thumbnail cannot be hidden.
 */
#include "commands/window_commands.h"

#include "actions/direct_captures.h"
#include "actions/dispatch.h"
#include "clipboard/clipboard.h"
#include "commands/app_restart.h"
#include "base/log.h"
#include "base/window_labels.h"
#include "windows/windows.h"

namespace plavo_lib::commands {

expected<void, std::string> edit_current(App* app, std::shared_ptr<settings::Store> store) {
  if (auto thumbnail = app->get_window(labels::kThumbnail)) {
    if (auto hidden = thumbnail->hide(); !hidden) return unexpected(hidden.error());
  }
  auto shown = windows::show_editor(*app, store->get().always_on_top);
  if (!shown) return unexpected(shown.error());
  return {};
}

expected<void, std::string> close_window(std::shared_ptr<Window> window, App*) {
  const std::string& label = window->label();
  // A hidden window stays registered under its label and can be shown again; a destroyed one
  // leaves the application's list, and losing the last one requests exit.
  auto done = label == labels::kEditor || label == labels::kSettings ? window->hide() : window->destroy();
  if (!done) return unexpected(done.error());
  return {};
}

expected<void, std::string> open_images(std::vector<std::string> paths, App* app) {
  if (paths.empty()) return unexpected(std::string("Keine Datei"));
  return actions::open_image_path(*app, paths.front());
}

expected<void, std::string> run_action(std::string id, App* app) {
  auto action = actions::parse_action_id(id);
  if (!action) return unexpected("Unbekannte Aktion " + id);
  actions::dispatch_action(*app, *action);
  return {};
}

void copy_text(std::string text) { clipboard::copy_text_to_clipboard(text); }

NoAnswer restart_app(App* app) {
  auto started = start_again_after_exit();
  if (!started) {
    // Without a successor the program stays running rather than ending for good.
    log::target("plavo_lib").error("{}", started.error());
    return {};
  }
  // Reached only once the successor is arranged; exit() posts its request to the main thread
  // instead of ending the program here.
  app->exit(0);
  return {};
}

}  // namespace plavo_lib::commands
