#pragma once

#include <filesystem>
#include <string>

#include "settings/launch_at_login.h"

namespace plavo_lib::platform {

// The XDG autostart entry $XDG_CONFIG_HOME/autostart/<identifier>.desktop. It is active
// when the file exists, its Exec starts this program, and it neither hides itself
// (Hidden=true) nor is switched off (X-GNOME-Autostart-enabled=false).
class XdgAutostart final : public settings::AutostartEntry {
 public:
  // The entry of the running program, named after the product, starting it without arguments.
  static XdgAutostart for_this_program();

  XdgAutostart(std::filesystem::path entry_file, std::filesystem::path executable, std::string name);

  expected<bool, std::string> enabled() const override;
  expected<void, std::string> enable() override;
  expected<void, std::string> disable() override;

  const std::filesystem::path& entry_file() const { return entry_file_; }

  // The file's text.
  std::string desktop_entry() const;

 private:
  std::filesystem::path entry_file_;
  std::filesystem::path executable_;
  std::string name_;
};

}  // namespace plavo_lib::platform
