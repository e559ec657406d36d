#pragma once
// CPU time that processes used, as /proc and wait4 tell it.
#include <sys/types.h>

namespace probe {

// User and system seconds of `top` and every live process below it, each with what its reaped
// children used.
double tree_cpu_seconds(pid_t top);

// Waits up to `seconds` for the child `pid` to end and gives the user and system seconds it and
// its reaped children used; a negative value when it did not end in time.
double reap_cpu_seconds(pid_t pid, double seconds);

}  // namespace probe
