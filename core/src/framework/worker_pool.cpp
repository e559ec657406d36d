/*
 * Runs submitted tasks in the order they came, on threads that loop in work() and share one queue,
 * one stop flag and one count under lock_. The tasks themselves run outside the lock. finish()
 * sets the flag, empties the queue and waits on ended_ until no thread is left in the loop.
 */
#include "framework/worker_pool.h"

namespace plavo_lib::framework {

// The count is full before the first thread starts, so finish() cannot see zero while a thread has
// yet to enter its loop.
WorkerPool::WorkerPool(std::size_t threads) : working_(threads) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() { finish(); }

std::size_t WorkerPool::finish(std::chrono::steady_clock::time_point deadline) {
  // Declared outside the locked block, so the dropped tasks are destroyed after lock_ is released.
  std::deque<std::function<void()>> dropped;
  std::size_t running = 0;
  {
    std::unique_lock guard(lock_);
    stopping_ = true;
    dropped.swap(queue_);
    wake_.notify_all();
    const auto all_out = [this] { return working_ == 0; };
    if (deadline == std::chrono::steady_clock::time_point::max()) {
      ended_.wait(guard, all_out);
    } else {
      ended_.wait_until(guard, deadline, all_out);
    }
    running = working_;
  }
  for (auto& t : threads_) {
    if (!t.joinable()) continue;
    if (running == 0)
      t.join();
    else
      t.detach();
  }
  return running;
}

void WorkerPool::submit(std::function<void()> task) {
  {
    std::scoped_lock guard(lock_);
    if (stopping_) return;
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock guard(lock_);
      wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) {
        if (--working_ == 0) ended_.notify_all();
        return;
      }
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace plavo_lib::framework
