#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <type_traits>

#include "base/expected.h"

// GTK and WebKit may only be touched on the thread that runs the main loop. Work from other
// threads is handed to that loop; callers that need an answer wait for it.
//
// The hand-over ends with the loop (`close_main_queue`): work waiting then, and work handed in
// later, is dropped instead of run, so that no thread touches the toolkit while the application is
// torn down, and a caller waiting for an answer gets `main_loop_ended_text` as its error.
namespace plavo_lib::framework {

// True on the thread that owns the default main context (the one running the GTK loop).
bool on_main_thread();

// Runs `work` on the main loop: at once when already there, otherwise queued without waiting.
// Never on another thread while a loop or an application holds the main context; dropped once the
// hand-over has ended.
void post_to_main(std::function<void()> work);

// Queues `work` to the main loop, also from the main thread: it runs after the event being handled.
void post_later(std::function<void()> work);

// Queues `work` to the main loop below every other source: it runs once nothing else is waiting.
void post_when_idle(std::function<void()> work);

// Queues `work` to the main loop once `milliseconds` have passed, then once nothing else waits.
void post_when_idle_after(unsigned milliseconds, std::function<void()> work);

// Main thread: ends the hand-over (the loop has stopped or is stopping) and drops the work that
// waits; `open_main_queue` starts it again for an application built afterwards.
void close_main_queue();
void open_main_queue();
// False once the hand-over has ended: work for the main loop is no longer run.
bool main_queue_open();

// The error a caller waiting for the main loop gets once the hand-over has ended.
inline const std::string main_loop_ended_text = "Das Programm wird beendet";

namespace detail {
template <typename R>
struct is_string_expected : std::false_type {};
template <typename T>
struct is_string_expected<plavo_lib::expected<T, std::string>> : std::true_type {};

// What a call answers when the main loop no longer takes work: the error, or an empty value.
template <typename R>
R refused_call() {
  if constexpr (is_string_expected<R>::value)
    return plavo_lib::unexpected(main_loop_ended_text);
  else if constexpr (!std::is_void_v<R>)
    return R{};
}
}  // namespace detail

// Runs `work` on the main loop and waits for its result. Once the hand-over has ended it does not
// run: an `expected<T, std::string>` answers `main_loop_ended_text`, any other type its empty value.
template <typename F>
auto call_on_main(F&& work) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (on_main_thread()) return work();
  // The queue owns the task: dropped unrun, it breaks its promise and the wait below ends.
  auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(work));
  auto result = task->get_future();
  post_to_main([task = std::move(task)] { (*task)(); });
  try {
    return result.get();
  } catch (const std::future_error& e) {
    if (e.code() != std::future_errc::broken_promise) throw;
    return detail::refused_call<R>();
  }
}

}  // namespace plavo_lib::framework
