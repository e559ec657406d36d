// The process's end leaves no file half written: a write under way finishes first, and a write
// that would begin afterwards never does, while threads that wait for something else are left.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "base/detached_thread.h"
#include "base/process_end.h"
#include "base/whole_writes.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

// The wait status of `child` once it ended, within 30 s.
int wait_status(pid_t child) {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "still running after 30 s";
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  return status;
}

// The wait status of a child that runs `body`.
template <typename Body>
int in_child(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  return child < 0 ? -1 : wait_status(child);
}

TEST(ProcessEnd, WaitsForTheWriteUnderWayAndLeavesThreadsThatWaitForOtherThings) {
  TempFolder folder{"plavo-end"};
  const auto file = folder.path() / "under-way";
  const int status = in_child([&] {
    std::promise<void> writing;
    (void)plavo_lib::start_detached([] { std::this_thread::sleep_for(1h); });
    (void)plavo_lib::start_detached([&] {
      const plavo_lib::WholeWrite whole;
      std::ofstream out(file);
      out << "first half ";
      out.flush();
      writing.set_value();
      std::this_thread::sleep_for(300ms);
      out << "second half";
    });
    writing.get_future().wait();
    plavo_lib::end_process(7);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "wait status " << status;
  std::ifstream in(file);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "first half second half");
}

TEST(ProcessEnd, NoWriteBeginsOnceTheWritesAreStopped) {
  TempFolder folder{"plavo-end"};
  const auto file = folder.path() / "later";
  const int status = in_child([&] {
    if (!plavo_lib::stop_writes(1s)) _exit(2);
    (void)plavo_lib::start_detached([&] {
      const plavo_lib::WholeWrite whole;
      std::ofstream(file) << "never";
    });
    // A write that began would have made its file in this while; a slow machine can only hide
    // that fault, never report one that is not there.
    std::this_thread::sleep_for(200ms);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(DetachedThreads, TheWaitEndsAtItsDeadlineAndSaysHowManyStillRun) {
  std::promise<void> release;
  auto gate = release.get_future().share();
  ASSERT_TRUE(plavo_lib::start_detached([gate] { gate.wait(); }));
  EXPECT_EQ(plavo_lib::wait_detached_threads(std::chrono::steady_clock::now() + 50ms), 1u);
  release.set_value();
  EXPECT_EQ(plavo_lib::wait_detached_threads(std::chrono::steady_clock::now() + 30s), 0u);
}

}  // namespace
