/*
 * Restarts the program through a forked helper and a pipe that serves only as an exit signal. The
 * parent keeps the write end open and never writes to it; when the parent ends, the kernel closes
 * that end, the helper's read returns, and the helper executes the new program. Success therefore
 * says only that the helper was forked, since execv runs later.
 */
#include "platform/process_restart.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "commands/app_restart.h"

namespace plavo_lib::platform {

std::filesystem::path own_executable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path("plavo") : path;
}

expected<void, std::string> start_after_exit(const std::filesystem::path& executable,
                                             const std::vector<std::string>& args) {
  // Everything the helper needs is prepared here: after fork it may only make plain system calls.
  const std::string path = executable.string();
  std::vector<std::string> words{path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return unexpected("Neustart nicht möglich: " + std::string(std::strerror(errno)));
  const int read_end = ends[0], write_end = ends[1];
  pid_t helper = fork();
  if (helper < 0) {
    int error = errno;
    close(read_end);
    close(write_end);
    return unexpected("Neustart nicht möglich: " + std::string(std::strerror(error)));
  }
  if (helper == 0) {
    setsid();
    const unsigned kept = static_cast<unsigned>(read_end);
    // Closes inherited descriptors from 3 up except the read end. A copy of the write end left
    // open here would keep the read waiting forever. With read end 5, the ranges are 3 to 4 and 6
    // upwards.
    if (kept > 3) close_range(3, kept - 1, 0);
    close_range(kept < 3 ? 3 : kept + 1, ~0U, 0);
    char byte;
    for (;;) {
      ssize_t got = read(read_end, &byte, 1);
      if (got < 0 && errno == EINTR) continue;
      break;
    }
    close(read_end);
    // A signal mask survives both fork and execv, so without this the new program would start with
    // this thread's blocked signals.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(read_end);
  // The write end stays open, unseen by other children (close-on-exec), until this process ends.
  (void)write_end;
  return {};
}

}  // namespace plavo_lib::platform

namespace plavo_lib::commands {

expected<void, std::string> start_again_after_exit() {
  return platform::start_after_exit(platform::own_executable(), {});
}

}  // namespace plavo_lib::commands
