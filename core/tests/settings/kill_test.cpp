#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "kill_records.h"
#include "settings/settings_json.h"
#include "settings/store.h"
#include "temp_config.h"

extern char** environ;

namespace {

namespace s = plavo_lib::settings;

// A save loop killed at random moments leaves the old or the new file, whole.
TEST(StoreKill, FileIsAlwaysOneWholeRecord) {
  TempConfig config;
  const auto path = s::settings_path();
  ASSERT_TRUE(s::Store(path, {}).save(kill_record(0)).has_value());
  const std::string forms[2] = {*s::write_settings_pretty(kill_record(0)), *s::write_settings_pretty(kill_record(1))};

  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> delay_us(0, 20000);
  int seen[2] = {0, 0};
  for (int round = 0; round < 200; ++round) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string path_text = path.string();
    char* argv[] = {const_cast<char*>(PLAVO_SAVE_LOOP), const_cast<char*>(path_text.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, PLAVO_SAVE_LOOP, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // Some rounds let whole saves pass first, so that on a slow machine, where one save outlasts
    // the longest delay, kills still fall while either record is being written.
    char byte = 0;
    for (int k = 0; k <= round % 3; ++k) ASSERT_EQ(read(out[0], &byte, 1), 1) << "round " << round;
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(out[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop ended by itself";

    const std::string content = read_bytes(path);
    const auto read = s::read_settings_text(content);
    ASSERT_TRUE(read.has_value()) << "round " << round << ": " << read.error();
    ASSERT_TRUE(content == forms[0] || content == forms[1]) << "round " << round;
    ++seen[*read == kill_record(1) ? 1 : 0];
  }
  // Kills fell between saves of either record, so the loop really ran.
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

}  // namespace
