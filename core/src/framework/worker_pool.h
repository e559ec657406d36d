#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A small fixed set of worker threads for the commands that run as tasks.
namespace plavo_lib::framework {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads);
  ~WorkerPool();  // finish() without a deadline
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Drops the tasks that have not started and waits until `deadline` for those that run. Gives
  // how many still ran at the deadline; with none the threads are joined, else they are left to
  // the process's end. Tasks submitted afterwards never run.
  std::size_t finish(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

  void submit(std::function<void()> task);

 private:
  void work();

  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::size_t working_ = 0;  // threads not yet out of work()
  std::vector<std::thread> threads_;
};

}  // namespace plavo_lib::framework
