#pragma once

// The tray host (trayer) of the virtual session as a user sees it: which icon window it holds.

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace plavo_test {

inline std::string output_of(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buf[4096];
  std::size_t n;
  while (pipe && (n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

// The window titled "Plavo" that the tray host holds in its panel, as the window tree shows it;
// empty when there is none.
inline std::string icon_window_in_tray_host() {
  std::istringstream tree(output_of("xwininfo -root -tree 2>/dev/null"));
  std::string line;
  std::size_t panel_indent = std::string::npos;
  while (std::getline(tree, line)) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (panel_indent == std::string::npos) {
      if (line.find("(\"panel\" \"trayer\")") != std::string::npos) panel_indent = indent;
      continue;
    }
    if (indent <= panel_indent && line.find("0x") == indent) return {};  // left the panel's subtree
    if (line.find(" \"Plavo\": (") != std::string::npos) return line.substr(indent, line.find(' ', indent) - indent);
  }
  return {};
}

inline bool tray_host_holds_our_icon() { return !icon_window_in_tray_host().empty(); }

}  // namespace plavo_test
