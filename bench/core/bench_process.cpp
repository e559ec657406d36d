/*
 * Times work on a steady clock and runs the child processes that a benchmark measures. A pid from
 * spawn stays a child of this process, so it goes to stop in the end, which also reaps it; rss_mib
 * and threads_of read its /proc entry in between. A program that cannot be started ends the whole
 * benchmark through fail.
 */
#include "bench_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

extern char** environ;

namespace bench {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// An even count gives the upper of the two middle values: {1, 2, 3, 4} takes index 2, the value 3.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  return values[values.size() / 2];
}

bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  // The test comes before the clock, so done runs at least once, and a slow done can outlast the
  // limit.
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log) {
  std::vector<std::string> environment(env);
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    // The "=" keeps an inherited LANG from being dropped for a given LANGUAGE: only the exact name
    // is replaced.
    if (std::ranges::none_of(env, [&](const std::string& own) { return own.starts_with(name + "="); }))
      environment.push_back(entry);
  }
  std::vector<char*> args, envp;
  for (auto& a : const_cast<std::vector<std::string>&>(argv)) args.push_back(a.data());
  args.push_back(nullptr);
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Has to follow the open of 1, so that both streams share one file and offset.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) fail("cannot start " + argv[0]);
  return pid;
}

void stop(pid_t pid) {
  // kill with 0 or -1 would signal a whole group of processes instead of one.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::vector<std::uint8_t> run_output(const std::string& command, int* status) {
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::uint8_t> out;
  if (!pipe) return out;
  std::uint8_t buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.insert(out.end(), buffer, buffer + n);
  const int code = pclose(pipe);
  if (status) *status = code;
  return out;
}

namespace {

// Gives -1 for a process that is gone or a key that is not there; strtol skips the blanks and
// stops before the unit.
long status_field(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(key)) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  return -1;
}

}  // namespace

double rss_mib(pid_t pid) { return status_field(pid, "VmRSS:") / 1024.0; }
int threads_of(pid_t pid) { return static_cast<int>(status_field(pid, "Threads:")); }

void fail(const std::string& why) {
  std::fprintf(stderr, "bench_core: %s\n", why.c_str());
  std::exit(1);
}

}  // namespace bench
