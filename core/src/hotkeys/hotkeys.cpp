/*
 * Ties the hotkeys of the settings to actions in the backend. apply_hotkeys() releases what is
 * registered, builds a pair for each set entry and registers them one by one, collecting refusals
 * instead of stopping at the first. suspend_hotkeys() does the release alone, so the shortcuts
 * stay off until they are registered again.
 */
#include "hotkeys/hotkeys.h"

#include <fmt/format.h>

#include "base/log.h"

namespace plavo_lib::hotkeys {
namespace {

void release_all(ShortcutBackend& backend) {
  if (auto released = backend.unregister_all(); !released)
    log::target("plavo_lib::hotkeys").warn("Kürzel konnten nicht gelöst werden: {}", released.error());
}

}  // namespace

std::vector<ShortcutPair> shortcut_pairs(const settings::Hotkeys& hotkeys) {
  // The position is the action's index: entry i is paired with actions::action_at(i), so this
  // order must follow that of action_at().
  const settings::Accelerator* entries[actions::kShortcutActionCount] = {
      &hotkeys.fullscreen,    &hotkeys.area, &hotkeys.repeat_area, &hotkeys.any_window,
      &hotkeys.active_window, &hotkeys.ocr,  &hotkeys.show_app};
  std::vector<ShortcutPair> pairs;
  for (std::size_t i = 0; i < actions::kShortcutActionCount; ++i)
    if (entries[i]->has_value()) pairs.push_back({actions::action_at(i), **entries[i]});
  return pairs;
}

std::vector<std::string> register_shortcuts(ShortcutBackend& backend, const std::vector<ShortcutPair>& pairs,
                                            const ActionCallback& on_action) {
  std::vector<std::string> failures;
  for (const auto& pair : pairs) {
    // The handler holds its own copy of on_action, as key events arrive after this function has
    // returned.
    auto registered = backend.register_shortcut(
        pair.accelerator,
        [on_action, action = pair.action](KeyEvent event) { shortcut_handler(on_action, action, event); });
    if (!registered) failures.push_back(fmt::format("{}: {}", pair.accelerator, registered.error()));
  }
  return failures;
}

std::vector<std::string> apply_hotkeys(ShortcutBackend& backend, const settings::Hotkeys& hotkeys,
                                       const ActionCallback& on_action) {
  // Comes first so that a combination moved from one action to another does not meet its own old
  // registration.
  release_all(backend);
  return register_shortcuts(backend, shortcut_pairs(hotkeys), on_action);
}

void suspend_hotkeys(ShortcutBackend& backend) { release_all(backend); }

void shortcut_handler(const ActionCallback& on_action, actions::Action action, KeyEvent event) {
  if (event == KeyEvent::Pressed) on_action(action);
}

}  // namespace plavo_lib::hotkeys
