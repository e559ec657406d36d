#pragma once

// Waiting in tests: for a condition that another process or thread makes true, or for the
// main loop to deliver what a test started.

#include <glib.h>

#include <chrono>
#include <functional>
#include <thread>

namespace plavo_test {

// Checks `done` every `step` until it holds or `limit` has passed; gives whether it held.
inline bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit,
                     std::chrono::milliseconds step = std::chrono::milliseconds(50)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

// Runs the default main loop, as the program's does, until `done` holds or `limit` passes; gives done().
inline bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // A tick, so that the blocking iteration comes back to look at `done` and the clock.
  const guint tick = g_timeout_add(20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done() && std::chrono::steady_clock::now() < end) {
    g_main_context_iteration(nullptr, TRUE);
    // Everything pending, so that a slow `done` does not hold the loop back.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  g_source_remove(tick);
  return done();
}

inline void pump_for(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  pump_until([&] { return std::chrono::steady_clock::now() >= end; }, time + std::chrono::seconds(1));
}

}  // namespace plavo_test
