#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/app.h"
#include "framework/errors.h"
#include "framework/invoke.h"
#include "base/expected.h"

// The arguments of a command: members of the page's JSON body read by key, and the handles the
// bridge supplies itself (application, calling window, shared state, the raw request).
namespace plavo_lib::commands {

using framework::App;
using framework::Invoke;
using framework::Window;

// Reads a JSON value as T; the error is the reader's message. Records add their own overloads.
template <typename T>
struct PageValue;

template <>
struct PageValue<std::uint32_t> {
  static expected<std::uint32_t, std::string> read(const nlohmann::json& v);
};
template <>
struct PageValue<std::string> {
  static expected<std::string, std::string> read(const nlohmann::json& v);
};
template <>
struct PageValue<std::vector<std::string>> {
  static expected<std::vector<std::string>, std::string> read(const nlohmann::json& v);
};

// A page argument: the body member `key` read as T.
template <typename T>
struct Key {
  std::string_view key;
};

// Handles the page never sends.
struct AppHandle {};
struct WindowHandle {};
struct RawHandle {};
template <typename T>
struct StateHandle {
  std::string_view name;  // as the rejection names it: "shots", "store"
};

template <typename T>
expected<T, std::string> read_arg(const Invoke& call, const Key<T>& arg) {
  const auto* body = std::get_if<nlohmann::json>(&call.body);
  if (body == nullptr || !body->is_object() || !body->contains(arg.key))
    return unexpected(framework::missing_key_text(call.command, arg.key));
  auto value = PageValue<T>::read(body->at(arg.key));
  if (!value) return unexpected(framework::invalid_argument_text(arg.key, call.command, value.error()));
  return value;
}

expected<App*, std::string> read_arg(const Invoke& call, const AppHandle&);
expected<std::shared_ptr<Window>, std::string> read_arg(const Invoke& call, const WindowHandle&);
expected<const Invoke*, std::string> read_arg(const Invoke& call, const RawHandle&);

template <typename T>
expected<std::shared_ptr<T>, std::string> read_arg(const Invoke& call, const StateHandle<T>& arg) {
  std::shared_ptr<T> value = call.app != nullptr ? call.app->state<T>() : nullptr;
  if (!value) return unexpected(framework::missing_state_text(arg.name, call.command));
  return value;
}

}  // namespace plavo_lib::commands
