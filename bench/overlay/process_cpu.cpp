/*
 * Adds up processor time in two ways: for processes still running, from a snapshot of /proc whose
 * parent links decide who belongs to the tree, and for a child that ends, from the usage wait4
 * hands over when reaping it. Both results are in seconds, user and system time together.
 */
#include "process_cpu.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace probe {
namespace {

struct Stat {
  pid_t parent = 0;
  double seconds = 0;  // utime + stime + cutime + cstime
};

// The fields after the command name, which may hold blanks and parentheses itself.
bool read_stat(pid_t pid, Stat& out) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return false;
  // Searching for the last parenthesis skips any inside the name; two characters further on, the
  // state field begins.
  std::istringstream fields(text.substr(close + 2));
  std::string state;
  long long ppid = 0, skip = 0, utime = 0, stime = 0, cutime = 0, cstime = 0;
  fields >> state >> ppid;
  for (int i = 0; i < 9; ++i) fields >> skip;  // pgrp .. cmajflt
  fields >> utime >> stime >> cutime >> cstime;
  if (!fields) return false;
  out.parent = static_cast<pid_t>(ppid);
  // The kernel counts in clock ticks: at 100 per second, 250 ticks are 2.5 seconds.
  out.seconds = static_cast<double>(utime + stime + cutime + cstime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return true;
}

}  // namespace

double tree_cpu_seconds(pid_t top) {
  std::map<pid_t, Stat> all;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      char* end = nullptr;
      const long pid = std::strtol(entry->d_name, &end, 10);
      Stat s;
      // Only names that are wholly numeric are processes. One that ends before its stat is read is
      // simply left out.
      if (*end == '\0' && pid > 0 && read_stat(static_cast<pid_t>(pid), s)) all[static_cast<pid_t>(pid)] = s;
    }
    closedir(proc);
  }
  double sum = 0;
  for (const auto& [pid, s] : all) {
    pid_t p = pid;
    // Climbs from each process towards init and counts it if top is met on the way, top itself
    // included. A parent absent from the snapshot gives 0 and ends the climb.
    while (p > 1 && p != top) {
      auto it = all.find(p);
      p = it == all.end() ? 0 : it->second.parent;
    }
    if (p == top) sum += s.seconds;
  }
  return sum;
}

double reap_cpu_seconds(pid_t pid, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  rusage usage{};
  int status = 0;
  // WNOHANG makes wait4 return 0 while the child still runs, so the deadline can be checked every
  // 5 ms. After a time-out the child is still unreaped.
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  auto secs = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return secs(usage.ru_utime) + secs(usage.ru_stime);
}

}  // namespace probe
