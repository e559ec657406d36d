#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

// A strict JSON text reader that keeps what a record reader needs and a generic JSON
// value throws away: every member of an object in order (duplicates included) and the
// byte offset of every value, so that errors can name a line and column.
namespace plavo_lib::json {

// Objects and arrays may nest this deep at most (the outermost counting as the first level).
inline constexpr int kMaxDepth = 127;

enum class Kind : std::uint8_t { Null, Bool, Unsigned, Negative, Float, String, Array, Object, Other };

struct Node {
  Kind kind = Kind::Null;
  std::size_t offset = 0;      // first byte of the value
  std::size_t end_offset = 0;  // closing bracket of an array or object
  bool boolean = false;
  std::uint64_t u = 0;  // Unsigned
  std::int64_t i = 0;   // Negative
  double d = 0;         // Float
  std::string text;     // String
  std::vector<Node> items;             // array elements, or object member values
  std::vector<std::string> keys;       // object member keys, parallel to items
  std::vector<std::size_t> key_offsets;
};

// A reader error: what went wrong and, when known, the byte offset of the fault.
struct Fail {
  std::string what;
  std::optional<std::size_t> offset;
};

struct Parsed {
  Node root;
  // First byte after the value that is not white space, if any.
  std::optional<std::size_t> trailing;
  // The first syntax error. `root` then holds what was read before it: an unfinished
  // container ends at the error, and a value cut off by it is Kind::Other at the error.
  std::optional<Fail> syntax;
};

// What a record reader looks at of an object: the members under `keys`. The value under
// any other key is checked as JSON and dropped, so that an unknown key costs no memory
// however large its value is. `inner` gives, per key (or per element of the record's array
// form), what to keep of that value; an empty list or a null entry keeps all of it.
struct Keep {
  std::span<const std::string_view> keys;
  std::span<const Keep* const> inner;

  const Keep* at(std::size_t k) const { return k < inner.size() ? inner[k] : nullptr; }
};

// Reads one JSON value from the start of `text`; what follows it is reported, not refused.
// Without `keep` every value is kept.
Parsed parse(std::string_view text, const Keep* keep = nullptr);

// "what" followed by " at line L column C" (both from 1; columns count characters).
std::string message(const Fail& fail, std::string_view text);

}  // namespace plavo_lib::json
