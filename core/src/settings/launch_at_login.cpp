/*
 * Passes the on or off request to the platform's entry and keeps no state itself.
 */
#include "settings/launch_at_login.h"

namespace plavo_lib::settings {

bool autostart_enabled(const AutostartEntry& entry) { return entry.enabled().value_or(false); }

expected<void, std::string> set_autostart(AutostartEntry& entry, bool on) {
  return on ? entry.enable() : entry.disable();
}

}  // namespace plavo_lib::settings
