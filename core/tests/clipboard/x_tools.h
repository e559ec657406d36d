#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// Everything a shell command prints on standard output, bytes as they come.
inline std::vector<std::uint8_t> output_bytes(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::uint8_t> out;
  std::uint8_t buf[65536];
  std::size_t n;
  while (pipe && (n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.insert(out.end(), buf, buf + n);
  return out;
}

inline std::string output_text(const std::string& command) {
  auto bytes = output_bytes(command);
  return {bytes.begin(), bytes.end()};
}

// What the CLIPBOARD selection gives for `target`, read by xclip as any other program would.
inline std::vector<std::uint8_t> clipboard_as(const std::string& target) {
  // Bounded: when the owner is this very process and its loop is busy, nobody answers.
  return output_bytes("timeout 5 xclip -selection clipboard -o -t " + target + " 2>/dev/null");
}

// xclip serving a file on the CLIPBOARD selection as `target` until it loses the selection
// or is stopped with the object.
class XclipSource {
 public:
  XclipSource(const std::string& target, const std::string& file) {
    std::vector<std::string> args{"xclip", "-selection", "clipboard", "-t", target, "-i", file, "-quiet"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "xclip", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Serving once the selection offers the target.
    for (int i = 0; i < 100; ++i) {
      if (output_text("timeout 2 xclip -selection clipboard -o -t TARGETS 2>/dev/null").find(target) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~XclipSource() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  XclipSource(const XclipSource&) = delete;
  XclipSource& operator=(const XclipSource&) = delete;

 private:
  pid_t pid_ = -1;
};
