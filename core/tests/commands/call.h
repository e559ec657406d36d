#pragma once

#include <optional>

#include "framework/invoke.h"

// The error text of an answer, nothing for any other answer.
inline std::optional<std::string> error_of(const std::optional<plavo_lib::framework::Answer>& answer) {
  if (!answer) return std::nullopt;
  if (auto* e = std::get_if<plavo_lib::framework::ErrorText>(&*answer)) return e->text;
  return std::nullopt;
}

// A command call as the IPC scheme would hand it over, with its answer caught.
struct CaughtCall {
  plavo_lib::framework::Invoke call;
  std::optional<plavo_lib::framework::Answer> answer;

  explicit CaughtCall(std::string command, nlohmann::json body = nlohmann::json::object()) {
    call.command = std::move(command);
    call.body = std::move(body);
    call.responder = plavo_lib::framework::Responder([this](plavo_lib::framework::Answer a) { answer = std::move(a); });
  }
  CaughtCall(std::string command, plavo_lib::framework::Bytes raw, std::vector<plavo_lib::framework::Header> headers)
      : CaughtCall(std::move(command)) {
    call.body = std::move(raw);
    call.headers = std::move(headers);
  }
  CaughtCall(const CaughtCall&) = delete;

  std::optional<std::string> error() const { return error_of(answer); }
  std::optional<nlohmann::json> json() const {
    if (!answer) return std::nullopt;
    if (auto* j = std::get_if<nlohmann::json>(&*answer)) return *j;
    return std::nullopt;
  }
};
