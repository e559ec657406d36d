#include "base/detached_thread.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace plavo_lib {
namespace {

struct Running {
  std::mutex lock;
  std::condition_variable ended;
  std::size_t count = 0;
};

// Never destroyed: a thread may still end while the process exits.
Running& running() {
  static auto* threads = new Running;
  return *threads;
}

}  // namespace

expected<void, std::string> start_detached(std::function<void()> work) {
  auto& threads = running();
  {
    std::scoped_lock guard(threads.lock);
    ++threads.count;
  }
  try {
    std::thread([work = std::move(work), &threads]() mutable {
      // The work and all it holds go before the count says so.
      std::exchange(work, nullptr)();
      std::scoped_lock guard(threads.lock);
      if (--threads.count == 0) threads.ended.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    std::scoped_lock guard(threads.lock);
    if (--threads.count == 0) threads.ended.notify_all();
    return unexpected(std::string(e.what()));
  }
  return {};
}

std::size_t wait_detached_threads(std::chrono::steady_clock::time_point deadline) {
  auto& threads = running();
  std::unique_lock guard(threads.lock);
  threads.ended.wait_until(guard, deadline, [&] { return threads.count == 0; });
  return threads.count;
}

}  // namespace plavo_lib
