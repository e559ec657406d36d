#pragma once

#include <memory>
#include <string>

#include "base/expected.h"

// Whether the program starts at login is kept by the platform's entry, never by the program.
namespace plavo_lib::settings {

// The platform's launch-at-login entry of this program.
class AutostartEntry {
 public:
  virtual ~AutostartEntry() = default;
  // Whether the entry is present and active; an error when it cannot be read.
  virtual expected<bool, std::string> enabled() const = 0;
  virtual expected<void, std::string> enable() = 0;
  virtual expected<void, std::string> disable() = 0;
};

// The launch-at-login entry of the running program; the platform layer provides it.
std::unique_ptr<AutostartEntry> this_program_autostart();

// The live state; an entry that cannot be read counts as absent.
bool autostart_enabled(const AutostartEntry& entry);

// Adds (on) or removes (off) the entry; fails with the platform's message.
expected<void, std::string> set_autostart(AutostartEntry& entry, bool on);

}  // namespace plavo_lib::settings
