// Run as a copy of the program whose file is replaced while it runs: "ready" once it runs;
// after a line on stdin, whether its entry reads active, then switches it on and prints it.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/xdg_autostart.h"
#include "settings/launch_at_login.h"

int main() {
  std::cout << "ready" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  auto entry = plavo_lib::platform::XdgAutostart::for_this_program();
  std::cout << "active before: " << plavo_lib::settings::autostart_enabled(entry) << "\n";
  if (auto on = plavo_lib::settings::set_autostart(entry, true); !on) {
    std::cout << on.error() << "\n";
    return 1;
  }
  std::cout << "active after: " << plavo_lib::settings::autostart_enabled(entry) << "\n" << entry.desktop_entry();
  return 0;
}
