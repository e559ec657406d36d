#pragma once

// The program itself as a child process with configuration and state folders of its own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/temp_folder.h"
#include "support/wait.h"

extern char** environ;

namespace plavo_test {

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Plavo {
 public:
  // Standard output and standard error both go to `output`; `args` follow the program's name.
  Plavo(const std::filesystem::path& config_home, const std::filesystem::path& state_home,
        const std::filesystem::path& output, std::vector<std::string> args = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string_view v(*e);
      if (!v.starts_with("XDG_CONFIG_HOME=") && !v.starts_with("XDG_STATE_HOME=")) env.emplace_back(v);
    }
    env.push_back("XDG_CONFIG_HOME=" + config_home.string());
    env.push_back("XDG_STATE_HOME=" + state_home.string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::vector<char*> argv = {const_cast<char*>(PLAVO_BINARY)};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, PLAVO_BINARY, &files, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~Plavo() { stop(); }
  Plavo(const Plavo&) = delete;
  Plavo& operator=(const Plavo&) = delete;

  bool alive() const {
    if (pid_ <= 0) return false;
    int status = 0;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }
  void send(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
  }
  // Holds the whole process (SIGSTOP) until `resume`: what reaches it meanwhile, X events and
  // signals, waits for it and is taken up together. True once it is held.
  bool pause() const {
    send(SIGSTOP);
    return wait_for([&] { return state() == 'T'; }, std::chrono::seconds(10), std::chrono::milliseconds(1));
  }
  void resume() const { send(SIGCONT); }
  // Ends the program with SIGTERM; one still running 30 s later is a fault, and is killed.
  int stop() {
    if (pid_ <= 0) return -1;
    const pid_t pid = pid_;
    kill(pid, SIGTERM);
    if (auto ended = wait_end(std::chrono::seconds(30))) return *ended;
    ADD_FAILURE() << "the program still ran 30 s after SIGTERM";
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid_ = -1;
    return status;
  }
  // The wait status once the process has ended by itself within `limit`; nothing while it runs.
  std::optional<int> wait_end(std::chrono::milliseconds limit) {
    std::optional<int> ended;
    wait_for(
        [&] {
          int status = 0;
          if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
            ended = status;
            pid_ = -1;
          }
          return ended.has_value();
        },
        limit);
    return ended;
  }

 private:
  // The state letter of /proc/PID/stat ('T' when stopped), 0 when unreadable.
  char state() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto end = line.rfind(')');
    return end == std::string::npos || end + 2 >= line.size() ? 0 : line[end + 2];
  }

  pid_t pid_ = -1;

 public:
  pid_t pid() const { return pid_; }
};

// Fresh folders for one test's runs of the program, named after the test.
class ProgramFolders : public ::testing::Test {
 protected:
  TempFolder folder{"plavo-start"};
  std::filesystem::path root = folder.path();
  std::filesystem::path config = root / "config", state = root / "state", output = root / "out.log";
  std::filesystem::path settings_file = config / "de.plavo.Plavo" / "settings.json";
};

}  // namespace plavo_test
