#pragma once

#include <functional>
#include <future>
#include <type_traits>

// GTK and WebKit may only be touched on the thread that runs the main loop. Work from other
// threads is handed to that loop; callers that need an answer wait for it.
namespace plavo_lib::framework {

// True on the thread that owns the default main context (the one running the GTK loop).
bool on_main_thread();

// Runs `work` on the main loop: at once when already there, otherwise queued without waiting.
void post_to_main(std::function<void()> work);

// Queues `work` to the main loop, also from the main thread: it runs after the event being handled.
void post_later(std::function<void()> work);

// Queues `work` to the main loop below every other source: it runs once nothing else is waiting.
void post_when_idle(std::function<void()> work);

// Queues `work` to the main loop once `milliseconds` have passed, then once nothing else waits.
void post_when_idle_after(unsigned milliseconds, std::function<void()> work);

// Runs `work` on the main loop and waits for its result.
template <typename F>
auto call_on_main(F&& work) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (on_main_thread()) return work();
  std::packaged_task<R()> task(std::forward<F>(work));
  auto result = task.get_future();
  post_to_main([&task] { task(); });
  return result.get();
}

}  // namespace plavo_lib::framework
