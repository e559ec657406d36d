// Several captures end together at a quit, each giving freed memory back at once: that must never
// bring the process down, whichever allocator the build uses.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "base/allocator.h"

namespace {

using namespace std::chrono_literals;

// The first return of memory in a fresh process, made by `threads` threads at the same moment.
[[noreturn]] void first_returns_together(int threads) {
  std::latch start(threads);
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i)
    workers.emplace_back([&] {
      start.arrive_and_wait();
      plavo_lib::return_freed_memory();
    });
  for (auto& w : workers) w.join();
  _exit(0);
}

TEST(Allocator, ThreadsReturningFreedMemoryTogetherInAFreshProcessEndWell) {
  // Each child is a fresh process whose allocator has never been trimmed.
  for (int run = 0; run < 20; ++run) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) first_returns_together(8);
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    if (ended == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "run " << run << " still running after 30 s";
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run << ": wait status " << status;
  }
}

}  // namespace
