#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start);
double median(std::vector<double> values);

// Polls `done` every half millisecond for up to `limit`; false on a time-out.
bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// Starts a program with extra environment entries ("NAME=value"); its output goes to `log`.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log);
// Ends a started program (TERM, then KILL after a second) and reaps it.
void stop(pid_t pid);
// Runs a shell command to its end and gives what it printed.
std::vector<std::uint8_t> run_output(const std::string& command, int* status = nullptr);

// From /proc/PID/status: resident memory in MiB, and the number of threads.
double rss_mib(pid_t pid);
int threads_of(pid_t pid);

// Exits with a message on standard error: every failing figure says why.
[[noreturn]] void fail(const std::string& why);

}  // namespace bench
