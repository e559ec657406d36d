#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

// One command call of a page, as the IPC scheme hands it to the core, and the way back.
namespace plavo_lib::framework {

class App;
class Window;

using Bytes = std::vector<std::uint8_t>;

struct ErrorText {
  std::string text;
};

// JSON already written by a record's own writer; sent as it stands.
struct JsonText {
  std::string text;
};

// What the page receives: a JSON value, raw bytes, or an error text (its call rejects).
using Answer = std::variant<nlohmann::json, Bytes, ErrorText, JsonText>;

// Answers a call exactly once, from any thread; later answers are dropped. A call whose
// responder is never used does not settle.
class Responder {
 public:
  using Sink = std::function<void(Answer)>;
  Responder() = default;
  explicit Responder(Sink sink);

  void json(nlohmann::json value) { send(std::move(value)); }
  void bytes(Bytes value) { send(std::move(value)); }
  void error(std::string text) { send(ErrorText{std::move(text)}); }
  void send(Answer answer);
  bool answered() const;

 private:
  struct Shared {
    std::atomic<bool> done{false};
    Sink sink;
  };
  std::shared_ptr<Shared> shared_;
};

struct Header {
  std::string name;
  std::string value;
};

struct Invoke {
  std::string command;
  std::variant<nlohmann::json, Bytes> body;  // JSON body, or the raw bytes of an octet-stream call
  std::vector<Header> headers;
  std::shared_ptr<Window> window;  // the calling window
  App* app = nullptr;
  Responder responder;

  bool is_raw() const { return std::holds_alternative<Bytes>(body); }
  // The value of the first header of that name, compared without regard to case.
  const std::string* header(std::string_view name) const;
};

}  // namespace plavo_lib::framework
