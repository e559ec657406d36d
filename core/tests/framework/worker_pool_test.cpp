/*
 * Checks that pool tasks run side by side on threads of their own, that finishing keeps to its
 * deadline, and that a registry holds one object per type. Both pool tests park their tasks on a
 * shared future, which keeps the threads busy for as long as the test needs. The promise has to be
 * fulfilled before the pool can end without blocked tasks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>

#include "framework/state.h"
#include "framework/worker_pool.h"
#include "support/wait.h"

namespace {

using namespace plavo_lib::framework;

TEST(WorkerPool, TasksRunAtTheSameTimeOffTheCallingThread) {
  std::promise<void> release;
  auto gate = release.get_future().share();
  std::atomic<int> waiting{0};
  std::mutex lock;
  std::set<std::thread::id> threads;
  {
    // The pool lives in a scope of its own and is gone before `threads` is read below without the
    // lock.
    WorkerPool pool(4);
    for (int i = 0; i < 3; ++i) {
      pool.submit([&] {
        {
          std::scoped_lock g(lock);
          threads.insert(std::this_thread::get_id());
        }
        ++waiting;
        gate.wait();  // a blocked task does not hold up the others
      });
    }
    // The result is kept and checked only after the release, so that a failure does not leave the
    // tasks blocked when the pool ends.
    const bool together = plavo_test::wait_for([&] { return waiting == 3; }, std::chrono::seconds(30),
                                               std::chrono::milliseconds(1));
    release.set_value();
    EXPECT_TRUE(together) << waiting << " of 3 tasks ran at once";
  }
  EXPECT_EQ(threads.size(), 3u);
  EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
}

// At the end the tasks that block get until the deadline and are counted, and those that had not
// started never run.
TEST(WorkerPool, FinishWaitsUntilItsDeadlineAndDropsTasksNotStarted) {
  std::promise<void> release;
  auto gate = release.get_future().share();
  std::atomic<int> started{0};
  std::atomic<bool> later_ran{false};
  auto pool = std::make_unique<WorkerPool>(2);
  for (int i = 0; i < 2; ++i)
    pool->submit([&] {
      ++started;
      gate.wait();
    });
  ASSERT_TRUE(plavo_test::wait_for([&] { return started == 2; }, std::chrono::seconds(30),
                                   std::chrono::milliseconds(1)));
  // Both threads are blocked, so this task can only queue.
  pool->submit([&] { later_ran = true; });

  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(pool->finish(before + std::chrono::milliseconds(100)), 2u);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
  // The blocked tasks end later; their threads then leave without taking the dropped one.
  release.set_value();
  EXPECT_EQ(pool->finish(), 0u);
  EXPECT_FALSE(later_ran);
  // A finished pool takes no more work: this task is dropped too.
  pool->submit([&] { later_ran = true; });
  pool.reset();
  EXPECT_FALSE(later_ran);
}

TEST(StateRegistry, EachTypeOnceLookedUpByType) {
  struct Shots {
    int n = 1;
  };
  struct Store {
    int n = 2;
  };
  StateRegistry registry;
  EXPECT_EQ(registry.get<Shots>(), nullptr);
  EXPECT_TRUE(registry.manage(std::make_shared<Shots>()));
  EXPECT_TRUE(registry.manage(std::make_shared<Store>()));
  // The second object of a type is refused and the first stays, so n is still 1 below and not 5.
  EXPECT_FALSE(registry.manage(std::make_shared<Shots>(Shots{5})));
  EXPECT_EQ(registry.get<Shots>()->n, 1);
  EXPECT_EQ(registry.get<Store>()->n, 2);
}

}  // namespace
