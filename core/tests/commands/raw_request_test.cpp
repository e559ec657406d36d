/*
 * Tests how a call with a binary body and its parameters in the x-params header is taken apart.
 * parse_raw_with gets the call and a reader for the decoded header text, and returns the image
 * bytes with the parameters or an error text. The local reader stands for a command's own one, so
 * its messages show when the header got as far as being read.
 */
#include <gtest/gtest.h>

#include "call.h"
#include "commands/raw_request.h"

namespace {

using namespace plavo_lib::commands;
using plavo_lib::expected;
using plavo_lib::unexpected;

struct Params {
  double scale;
};

expected<Params, std::string> read_params(std::string_view text) {
  // With exceptions switched off, bad text gives a discarded value, which is turned into an error
  // result here.
  auto v = nlohmann::json::parse(text, nullptr, false);
  if (v.is_discarded()) return unexpected(std::string("kein JSON"));
  if (!v.is_object() || !v.contains("scale")) return unexpected(std::string("missing field `scale`"));
  return Params{v["scale"].get<double>()};
}

TEST(RawRequest, BodyAndHeaderAreCheckedInOrder) {
  struct Case {
    bool raw;
    std::vector<plavo_lib::framework::Header> headers;
    std::string error;
  };
  // The body is judged first: the second row has a good header and still reports the image. Header
  // values with raw non-ASCII bytes or a line break count as absent, whereas an empty value is
  // present and fails only in the reader.
  const Case cases[] = {
      {false, {}, "Bilddaten fehlen"},
      {false, {{"x-params", "%7B%22scale%22%3A2%7D"}}, "Bilddaten fehlen"},
      {true, {}, "Parameter fehlen"},
      {true, {{"x-other", "1"}}, "Parameter fehlen"},
      {true, {{"x-params", "{\"path\":\"\xC3\xBC\"}"}}, "Parameter fehlen"},
      {true, {{"x-params", "a\nb"}}, "Parameter fehlen"},
      {true, {{"x-params", ""}}, "kein JSON"},
      {true, {{"x-params", "%7B%7D"}}, "missing field `scale`"},
  };
  for (const auto& c : cases) {
    CaughtCall call("pin_image", plavo_lib::framework::Bytes{9}, c.headers);
    if (!c.raw) call.call.body = nlohmann::json::object();
    auto parsed = parse_raw_with<Params>(call.call, read_params);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error(), c.error);
  }
}

TEST(RawRequest, BytesAreCopiedAndTheHeaderIsDecoded) {
  // The header name differs in letter case from x-params and blanks surround the value; neither
  // may hinder reading.
  CaughtCall call("pin_image", plavo_lib::framework::Bytes{0, 255, 7}, {{"X-Params", "\t%7B%22scale%22%3A1.5%7D "}});
  auto parsed = parse_raw_with<Params>(call.call, read_params);
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->image, (plavo_lib::framework::Bytes{0, 255, 7}));
  EXPECT_EQ(parsed->params.scale, 1.5);
  EXPECT_FALSE(call.answer) << "reading answers nothing";
}

}  // namespace
