/*
 * Counts the writes under way and turns new ones away once a stop is asked for, with one mutex
 * guarding both facts.
 */
#include "base/whole_writes.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace plavo_lib {
namespace {

struct Writes {
  std::mutex lock;
  std::condition_variable changed;
  std::size_t under_way = 0;
  bool stopped = false;
};

// Never destroyed: a thread may still wait in it while the process exits.
Writes& writes() {
  static auto* all = new Writes;
  return *all;
}

}  // namespace

WholeWrite::WholeWrite() {
  auto& w = writes();
  std::unique_lock guard(w.lock);
  // Nothing resets `stopped`, so a later writer stays here until the process exits.
  w.changed.wait(guard, [&] { return !w.stopped; });
  ++w.under_way;
}

WholeWrite::~WholeWrite() {
  auto& w = writes();
  std::scoped_lock guard(w.lock);
  if (--w.under_way == 0) w.changed.notify_all();
}

bool stop_writes(std::chrono::milliseconds limit) {
  auto& w = writes();
  std::unique_lock guard(w.lock);
  // Set before the wait, so the count can only fall from here.
  w.stopped = true;
  return w.changed.wait_for(guard, limit, [&] { return w.under_way == 0; });
}

}  // namespace plavo_lib
