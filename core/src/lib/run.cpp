#include "lib/run.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "actions/selection.h"
#include "clipboard/clipboard_component.h"
#include "framework/dialog.h"
#include "framework/web_engine.h"
#include "base/log.h"
#include "base/process_end.h"
#include "base/app_paths.h"
#include "lib/command_table.h"
#include "lib/lifecycle.h"
#include "lib/manifest.h"
#include "lib/setup.h"
#include "ocr/text_engine.h"
#include "base/allocator.h"
#include "output/save.h"
#include "settings/store.h"
#include "shots/shots.h"

namespace plavo_lib {
namespace {

framework::Plugin logging_plugin() {
  return {.name = "log", .init = [](framework::App&) -> expected<void, std::string> {
            log::init_with_file(state_dir() / "logs", "plavo.log");
            return {};
          }};
}

// A page's save dialog starts where the captures are saved.
std::filesystem::path save_dialog_folder(framework::App& app) {
  const auto store = app.state<settings::Store>();
  const settings::Settings settings = store ? store->get() : settings::default_settings();
  return settings.save_folder.value_or(output::default_save_folder());
}

}  // namespace

int run(int argc, char** argv) {
  // Both before any other thread exists.
  bound_allocator();
  ocr::limit_engine_threads();
  framework::prepare_web_processes();
  framework::keep_egl_out_of_this_process();
  log::init_stdout();
  std::optional<std::string> first_arg;
  if (argc > 1) first_arg = argv[1];

  framework::AppBuilder builder;
  builder
      // The launch-at-login layer (core/src/platform) switches the autostart entry itself.
      .plugin({.name = "autostart"})
      .plugin(logging_plugin())
      // No shortcuts at build time; each is grabbed later with a handler of its own.
      .plugin({.name = "global-shortcut"})
      .plugin(framework::dialog_plugin(save_dialog_folder))
      .plugin({.name = "notification"});
  builder.manage(std::make_shared<shots::Shots>());
  builder.manage(std::make_shared<actions::Session>());
  builder
      .on_menu_event(on_menu_event)
      .setup([first_arg](framework::App& app) { return setup_app(app, first_arg); })
      .on_window_event(on_window_event)
      .invoke_handler(invoke_dispatch);

  framework::AppContext context;
  try {
    context = context_thread_body(embedded_assets());
  } catch (const std::exception& e) {
    log::target("plavo_lib").critical("{}", e.what());
    return 1;
  }
  auto app = builder.build(std::move(context));
  if (!app) {
    log::target("plavo_lib").error("App konnte nicht starten: {}", app.error());
    return 0;
  }
  const int code = (*app)->run(on_run_event);
  // Still on the loop's thread with the application alive: a copied capture outlives the process.
  clipboard::hand_over_on_exit();
  app->reset();
  // The threads of the platform's layers (the notifications' among them) are not waited for.
  end_process(code);
}

}  // namespace plavo_lib
