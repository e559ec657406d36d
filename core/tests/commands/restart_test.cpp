// Starting a successor process once the current one has ended.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_folder.h"
#include "platform/process_restart.h"

namespace {

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Restart, TheSuccessorStartsOnlyAfterTheProcessHasEnded) {
  TempFolder temp;
  const auto progress = temp.path() / "progress", seen = temp.path() / "seen";
  // The test needs a process that really ends, so a forked child plays the one to be succeeded and
  // the parent watches.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The successor is requested before the progress file is written. Started too early, it would
    // copy nothing or just "begun ".
    auto started = plavo_lib::platform::start_after_exit("/bin/sh", {"-c", "cat '" + progress.string() + "' > '" +
                                                                               seen.string() + "'"});
    std::ofstream(progress) << "begun ";
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    std::ofstream(progress, std::ios::app) << "ended";
    // _exit skips destructors, so the child does not clean up the temporary folder the parent
    // still needs, nor does it go on running tests.
    _exit(started ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The successor is not this process's own child to wait for, so its output is polled, up to 100
  // times 50 ms, about five seconds.
  for (int i = 0; i < 100 && read_text(seen).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(read_text(seen), "begun ended");
}

TEST(Restart, OwnExecutableIsThisProgramsFile) {
  EXPECT_EQ(plavo_lib::platform::own_executable().filename(), "test_commands_restart");
}

}  // namespace
