#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "commands/args.h"

// The command table of the pages' calls: a row names a command, where its body runs (the main
// thread, or a task on the worker pool) and which arguments it reads, in order.
//
//   row<shot_png>("shot_png", Runs::main, Key<std::uint32_t>{"id"}, StateHandle<shots::Shots>{"shots"})
//
// reads `id`, then the shot store, stops at the first argument that does not read (answering its
// rejection) and otherwise calls `shot_png(id, shots)` and answers what it returns.
namespace plavo_lib::commands {

enum class Runs { main, task };

// A body's result that sends nothing: the page's call never settles.
struct NoAnswer {};

struct Row {
  std::string_view name;
  Runs runs;
  std::function<void(Invoke&)> run;  // reads the arguments, calls the body, answers
};

template <typename T>
struct is_expected : std::false_type {};
template <typename T, typename E>
struct is_expected<expected<T, E>> : std::true_type {};
// Records that have a writer of their own answer through it:
//   template <> struct AnswerText<ShotInfo> { static expected<std::string, std::string> write(const ShotInfo&); };
template <typename T>
struct AnswerText;
template <typename T>
concept WrittenRecord = requires(const T& value) { AnswerText<T>::write(value); };

template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};

// Turns a body's result into the answer form: nothing -> null, optional -> value or null,
// error -> its text, bytes raw, a path as the text it holds, every other value as JSON.
template <typename R>
void answer(framework::Responder& responder, R&& result) {
  using T = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<T, NoAnswer>) {
  } else if constexpr (std::is_same_v<T, framework::Bytes>) {
    responder.bytes(std::forward<R>(result));
  } else if constexpr (is_expected<T>::value) {
    if (!result) {
      responder.error(std::string(result.error()));
    } else if constexpr (std::is_void_v<typename T::value_type>) {
      responder.json(nullptr);
    } else {
      answer(responder, std::move(*result));
    }
  } else if constexpr (is_optional<T>::value) {
    if (result)
      answer(responder, std::move(*result));
    else
      responder.json(nullptr);
  } else if constexpr (WrittenRecord<T>) {
    expected<std::string, std::string> text = AnswerText<T>::write(result);
    if (text)
      responder.send(framework::JsonText{std::move(*text)});
    else
      responder.error(std::move(text.error()));
  } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
    responder.json(result.string());
  } else {
    responder.json(nlohmann::json(std::forward<R>(result)));
  }
}

namespace detail {

template <auto Body, typename Done>
void call_body(Invoke& call, Done&& done) {
  using R = decltype(std::apply(Body, std::move(done)));
  if constexpr (std::is_void_v<R>) {
    std::apply(Body, std::move(done));
    call.responder.json(nullptr);
  } else {
    answer(call.responder, std::apply(Body, std::move(done)));
  }
}

template <auto Body, typename Done, typename Reader, typename... Rest>
void call_body(Invoke& call, Done&& done, const Reader& reader, const Rest&... rest) {
  auto value = read_arg(call, reader);
  if (!value) {
    call.responder.error(std::move(value.error()));
    return;
  }
  call_body<Body>(call, std::tuple_cat(std::move(done), std::make_tuple(std::move(*value))), rest...);
}

}  // namespace detail

template <auto Body, typename... Readers>
Row row(std::string_view name, Runs runs, Readers... readers) {
  return Row{name, runs, [readers...](Invoke& call) { detail::call_body<Body>(call, std::tuple<>(), readers...); }};
}

// Runs the row whose name equals the command exactly; false when none does (the responder is
// then untouched). Task rows are moved to the application's worker pool.
bool dispatch(std::span<const Row> table, Invoke& call);

}  // namespace plavo_lib::commands
