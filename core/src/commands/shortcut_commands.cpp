/*
 * Registers, suspends and resumes the global shortcuts through the application's
 * `hotkeys::ShortcutBackend` state. Resuming goes through register_hotkeys() as set_settings does;
 * `command` merely names the caller in the text for a missing backend.
 */
#include "commands/shortcut_commands.h"

#include "actions/dispatch.h"
#include "framework/errors.h"
#include "base/log.h"
#include "hotkeys/hotkeys.h"

namespace plavo_lib::commands {
namespace {

std::shared_ptr<hotkeys::ShortcutBackend> backend_of(App& app) { return app.state<hotkeys::ShortcutBackend>(); }

std::string missing_backend(std::string_view command) { return framework::missing_state_text("hotkeys", command); }

}  // namespace

expected<std::vector<std::string>, std::string> register_hotkeys(App& app, const settings::Hotkeys& hotkeys,
                                                                 std::string_view command) {
  auto backend = backend_of(app);
  if (!backend) return unexpected(missing_backend(command));
  // The callback holds the application's address, so the application must outlive the
  // registrations.
  return hotkeys::apply_hotkeys(*backend, hotkeys,
                                [app = &app](actions::Action action) { actions::dispatch_action(*app, action); });
}

void suspend_hotkeys(App* app) {
  auto backend = backend_of(*app);
  if (!backend) {
    log::target("plavo_lib::hotkeys").warn("Kürzel konnten nicht gelöst werden: {}", missing_backend("suspend_hotkeys"));
    return;
  }
  hotkeys::suspend_hotkeys(*backend);
}

std::vector<std::string> resume_hotkeys(App* app, std::shared_ptr<settings::Store> store) {
  auto failures = register_hotkeys(*app, store->get().hotkeys, "resume_hotkeys");
  // The answer type has no error, so a missing backend becomes the list's single entry, where
  // refused shortcuts would have their texts.
  if (!failures) return {failures.error()};
  return std::move(*failures);
}

}  // namespace plavo_lib::commands
