/*
 * Checks percent_decode in two tables of input and expected output. The first covers escapes that
 * decode and malformed ones that stay as written; the second covers decoded bytes that are not
 * valid UTF-8 and come out as U+FFFD.
 */
#include <gtest/gtest.h>

#include "commands/percent.h"

namespace {

using plavo_lib::commands::percent_decode;

TEST(PercentDecode, EscapesDecodeAndEverythingElseStays) {
  struct Case {
    std::string in, out;
  };
  // In "%%41" the first percent sign has no two hex digits after it and stays, then %41 gives "A".
  // "%+A" guards against number parsing that would accept a sign as part of the hex value.
  const Case cases[] = {
      {"%7B%22scale%22%3A2%7D", R"({"scale":2})"},
      {"%41%42", "AB"},
      {"%%41", "%A"},
      {"%4", "%4"},
      {"%zz", "%zz"},
      {"%+A", "%+A"},
      {"abc%", "abc%"},
      {"%a%b%c", "%a%b%c"},
      {"%c3%bc%C3%BC", "üü"},
      {"", ""},
      {"plain text", "plain text"},
      {"%E6%9D%B1%E4%BA%AC", "東京"},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

TEST(PercentDecode, InvalidUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"a%FFb", "a\uFFFDb"},
      {"%22/tmp/%FF.png%22", "\"/tmp/\uFFFD.png\""},
      {"%C3", "\uFFFD"},               // cut off
      {"%C3%28", "\uFFFD("},           // bad continuation
      {"%E2%82", "\uFFFD"},            // one replacement for the truncated sequence
      {"%ED%A0%80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate is no valid sequence
      {"%C0%AF", "\uFFFD\uFFFD"},      // overlong
      {"%F0%9F%98%80", "😀"},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

}  // namespace
