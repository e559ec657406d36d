#pragma once

// The WebKit processes this test process started, read from /proc.
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace plavo_test {

// Ids of the descendants of `root` whose command name is `name` (at most 15 characters, as the
// kernel keeps it: "WebKitWebProces", "WebKitNetworkPr").
inline std::vector<pid_t> descendants_named(const std::string& name, pid_t root) {
  std::map<pid_t, pid_t> parent;
  std::map<pid_t, std::string> comm;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string dir = entry.path().filename();
    if (dir.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const pid_t pid = std::stoi(dir);
    comm[pid] = line.substr(open + 1, close - open - 1);
    parent[pid] = std::stoi(line.substr(close + 4));  // ") S ppid"
  }
  std::vector<pid_t> out;
  for (const auto& [pid, c] : comm) {
    if (c != name) continue;
    for (pid_t p = parent[pid]; p > 1; p = parent.contains(p) ? parent[p] : 0)
      if (p == root) {
        out.push_back(pid);
        break;
      }
  }
  return out;
}

inline std::vector<pid_t> web_processes(pid_t root = getpid()) { return descendants_named("WebKitWebProces", root); }

}  // namespace plavo_test
