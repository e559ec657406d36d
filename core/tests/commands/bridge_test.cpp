/*
 * Drives the command bridge with a small table of local functions, so name matching, argument
 * reading and the turning of results into answers are tested without an application. Each row of
 * the table ties a command name to a function and to the keys its arguments are read from. A test
 * wraps a command and body in a CaughtCall, hands it to dispatch and inspects the answer its
 * responder stored. The counter shared by the tests shows whether a body ran at all, which matters
 * where a call has to be turned away before it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "call.h"
#include "commands/bridge.h"
#include "framework/errors.h"

namespace {

using namespace plavo_lib::commands;
using plavo_lib::expected;
using plavo_lib::unexpected;
using nlohmann::json;

// Raised by find alone. It outlives a test case, so the loops set it to 0 before the dispatch
// whose effect they check.
int body_calls = 0;

std::optional<std::string> find(std::uint32_t id) {
  ++body_calls;
  if (id == 3) return "drei";
  return std::nullopt;
}
// Has a success type but returns an error for every input, so the text "a" has to arrive as the
// error answer "kaputt: a".
expected<std::filesystem::path, std::string> fails(std::string text) { return unexpected("kaputt: " + text); }
void nothing(std::vector<std::string>) {}
plavo_lib::framework::Bytes raw_bytes() { return {1, 2, 3}; }
NoAnswer silent() { return {}; }

struct Store {};
int settings_of(std::shared_ptr<Store>) { return 1; }

// The rows are static because callers get a reference; they are built on the first call and shared
// by all tests.
const std::vector<Row>& table() {
  static const std::vector<Row> rows = {
      row<find>("shot_info", Runs::main, Key<std::uint32_t>{"id"}),
      row<fails>("copy_text", Runs::main, Key<std::string>{"text"}),
      row<nothing>("open_images", Runs::main, Key<std::vector<std::string>>{"paths"}),
      row<raw_bytes>("shot_png", Runs::main),
      row<silent>("restart_app", Runs::main),
      row<settings_of>("get_settings", Runs::main, StateHandle<Store>{"store"}),
  };
  return rows;
}

TEST(Bridge, NamesMatchExactly) {
  // Near misses of a real row: other letter case, a blank after or before, a mere prefix, and no
  // name at all.
  for (auto name : {"Shot_info", "shot_info ", " shot_info", "shot", ""}) {
    CaughtCall c(name, {{"id", 3}});
    body_calls = 0;
    EXPECT_FALSE(dispatch(table(), c.call)) << name;
    EXPECT_FALSE(c.answer) << "the responder stays untouched";
    EXPECT_EQ(body_calls, 0);
  }
}

TEST(Bridge, AnswersFollowTheBodysResult) {
  struct Case {
    std::string command;
    json body;
    // An empty optional here means no JSON answer at all, while json(nullptr) means the answer was
    // the JSON value null; the two must not be mixed up.
    std::optional<json> answer;
    std::optional<std::string> error;
  };
  // Id 3 finds "drei" and the extra key is ignored; id 4 makes find return nullopt, which is
  // answered as null, just as a void body is.
  const Case cases[] = {
      {"shot_info", {{"id", 3}, {"x", "ignored"}}, json("drei"), {}},
      {"shot_info", {{"id", 4}}, json(nullptr), {}},
      {"copy_text", {{"text", "a"}}, {}, "kaputt: a"},
      {"open_images", {{"paths", {"/a", "/b"}}}, json(nullptr), {}},
  };
  for (const auto& c : cases) {
    CaughtCall call(c.command, c.body);
    ASSERT_TRUE(dispatch(table(), call.call));
    EXPECT_EQ(call.json(), c.answer) << c.command << c.body.dump();
    EXPECT_EQ(call.error(), c.error) << c.command << c.body.dump();
  }
  CaughtCall bytes("shot_png");
  dispatch(table(), bytes.call);
  EXPECT_EQ(std::get<plavo_lib::framework::Bytes>(*bytes.answer), (plavo_lib::framework::Bytes{1, 2, 3}));
  CaughtCall never("restart_app");
  dispatch(table(), never.call);
  // The call was dispatched, yet a body returning NoAnswer leaves the responder unused.
  EXPECT_FALSE(never.answer);
}

TEST(Bridge, ArgumentsThatDoNotReadAreRejectedNamingCommandAndKey) {
  using plavo_lib::framework::invalid_argument_text;
  using plavo_lib::framework::missing_key_text;
  struct Case {
    std::string command;
    json body;
    std::string starts_with;
  };
  // A body that is no object counts as lacking the key, and "ID" does not stand in for "id".
  // 4294967296 is 2^32, one more than a std::uint32_t holds, so it must be refused and not wrap to
  // 0. The last row fails because a CaughtCall sets no app that could supply the store.
  const Case cases[] = {
      {"shot_info", json::object(), missing_key_text("shot_info", "id")},
      {"shot_info", json::array(), missing_key_text("shot_info", "id")},
      {"shot_info", nullptr, missing_key_text("shot_info", "id")},
      {"shot_info", {{"ID", 3}}, missing_key_text("shot_info", "id")},
      {"shot_info", {{"id", "3"}}, invalid_argument_text("id", "shot_info", "")},
      {"shot_info", {{"id", -1}}, invalid_argument_text("id", "shot_info", "")},
      {"shot_info", {{"id", 4294967296}}, invalid_argument_text("id", "shot_info", "")},
      {"shot_info", {{"id", 3.5}}, invalid_argument_text("id", "shot_info", "")},
      {"copy_text", {{"text", 1}}, invalid_argument_text("text", "copy_text", "")},
      {"open_images", {{"paths", {"/a", 2}}}, invalid_argument_text("paths", "open_images", "")},
      {"get_settings", json::object(), plavo_lib::framework::missing_state_text("store", "get_settings")},
  };
  for (const auto& c : cases) {
    CaughtCall call(c.command, c.body);
    body_calls = 0;
    ASSERT_TRUE(dispatch(table(), call.call));
    ASSERT_TRUE(call.error()) << c.command << c.body.dump();
    // The expected invalid-argument texts are built with an empty detail, so only the beginning is
    // compared and the reader's own message may follow.
    EXPECT_TRUE(call.error()->starts_with(c.starts_with)) << *call.error();
    EXPECT_EQ(body_calls, 0);
  }
  CaughtCall text_id("shot_info", {{"id", "3"}});
  dispatch(table(), text_id.call);
  EXPECT_NE(text_id.error()->find("\"3\""), std::string::npos) << "the reader's message names the value";
}

TEST(Bridge, AnsweredPathThatIsNoUnicodeFailsInTheWriter) {
  // The writer rejects it when the answer is sent; here it still is the path's bytes.
  CaughtCall call("x");
  // The byte 0xFF occurs in no valid UTF-8 text. Storing it in a JSON string works, but dump
  // checks the encoding and throws.
  answer(call.call.responder, std::optional<std::filesystem::path>(std::filesystem::path("/tmp/\xff.png")));
  ASSERT_TRUE(call.json());
  EXPECT_THROW((void)call.json()->dump(), nlohmann::json::type_error);
}

}  // namespace
