#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/errors.h"
#include "framework/invoke.h"

// Reading the JSON arguments of the framework's own plug-in commands.
namespace plavo_lib::framework {

// The member `key` of the call's JSON body read as T; on failure the call is answered with
// the framework's rejection and nothing is returned.
template <typename T>
std::optional<T> plugin_arg(Invoke& call, std::string_view key, bool required = true) {
  const auto* body = std::get_if<nlohmann::json>(&call.body);
  if (body == nullptr || !body->is_object() || !body->contains(key)) {
    if (required) call.responder.error(missing_key_text(call.command, key));
    return std::nullopt;
  }
  try {
    return body->at(key).template get<T>();
  } catch (const nlohmann::json::exception& e) {
    call.responder.error(invalid_argument_text(key, call.command, e.what()));
    return std::nullopt;
  }
}

// Like plugin_arg, for a member that may be missing or null; a wrong type still rejects the
// call (check `call.responder.answered()`).
template <typename T>
std::optional<T> optional_arg(Invoke& call, std::string_view key) {
  const auto* body = std::get_if<nlohmann::json>(&call.body);
  if (body == nullptr || !body->is_object() || !body->contains(key) || body->at(key).is_null()) return std::nullopt;
  return plugin_arg<T>(call, key);
}

}  // namespace plavo_lib::framework
