#include "framework/main_thread.h"

#include <glib.h>

#include <cstdint>
#include <map>
#include <mutex>

namespace plavo_lib::framework {
namespace {

// Work handed in from other threads until the loop runs it or the hand-over ends. The loop's
// sources carry only a number, so that the work itself is destroyed on the main thread when it is
// dropped there.
struct MainQueue {
  std::mutex lock;
  bool open = true;
  std::uint64_t next = 0;
  std::map<std::uint64_t, std::function<void()>> waiting;
};

// Never destroyed: threads may still hand work in while the process ends.
MainQueue& main_queue() {
  static auto* queue = new MainQueue;
  return *queue;
}

gboolean run_queued(gpointer key) {
  auto& queue = main_queue();
  std::function<void()> work;
  {
    std::scoped_lock guard(queue.lock);
    auto it = queue.waiting.find(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)));
    if (it == queue.waiting.end()) return G_SOURCE_REMOVE;
    work = std::move(it->second);
    queue.waiting.erase(it);
  }
  work();
  return G_SOURCE_REMOVE;
}

void add_idle(gint priority, std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  g_idle_add_full(
      priority,
      [](gpointer data) -> gboolean {
        if (main_queue_open()) (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

void post_to_main(std::function<void()> work) {
  if (on_main_thread()) {
    work();
    return;
  }
  auto& queue = main_queue();
  std::uint64_t key = 0;
  bool here = false;
  {
    std::scoped_lock guard(queue.lock);
    if (!queue.open) return;  // `work` goes with this call, unrun
    // Neither a loop nor an application holds the main context (a test or tool with neither): the
    // caller takes it for this call and is the one thread at the toolkit meanwhile.
    here = g_main_context_acquire(g_main_context_default()) != FALSE;
    if (!here) {
      key = queue.next++;
      queue.waiting.emplace(key, std::move(work));
    }
  }
  if (here) {
    work();
    g_main_context_release(g_main_context_default());
    return;
  }
  // The loop's own source: the work runs there, or goes unrun when the hand-over ends first.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_queued, reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(key)), nullptr);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

void close_main_queue() {
  auto& queue = main_queue();
  std::map<std::uint64_t, std::function<void()>> dropped;
  {
    std::scoped_lock guard(queue.lock);
    queue.open = false;
    dropped.swap(queue.waiting);
  }
  // `dropped` goes here, on the main thread; the callers waiting for it get their error.
}

void open_main_queue() {
  std::scoped_lock guard(main_queue().lock);
  main_queue().open = true;
}

bool main_queue_open() {
  std::scoped_lock guard(main_queue().lock);
  return main_queue().open;
}

void post_later(std::function<void()> work) { add_idle(G_PRIORITY_DEFAULT, std::move(work)); }

void post_when_idle(std::function<void()> work) { add_idle(G_PRIORITY_LOW, std::move(work)); }

void post_when_idle_after(unsigned milliseconds, std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  g_timeout_add_full(
      G_PRIORITY_LOW, milliseconds,
      [](gpointer data) -> gboolean {
        post_when_idle(std::move(*static_cast<std::function<void()>*>(data)));
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace plavo_lib::framework
