#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "json/text.h"

// Reading rules shared by every record reader, written once over either view (json/view.h).
// Error texts follow one pattern: "invalid type: <found>, expected <expectation>" and so on.
namespace plavo_lib::json {

using Names = std::span<const std::string_view>;

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string expected_names(Names names);
// Shortest text that reads back to the same double, with ".0" on whole numbers.
std::string format_double(double d);

Fail missing_field(std::string_view key, std::optional<std::size_t> at);
Fail duplicate_field(std::string_view key, std::optional<std::size_t> at);
Fail unknown_variant(std::string_view given, Names names, std::optional<std::size_t> at);
Fail invalid_length(std::size_t found, std::string_view expectation, std::optional<std::size_t> at);
// "N elements in sequence" / "1 element in sequence".
std::string elements(std::size_t count, std::string_view tail);

template <class V>
std::string describe(const V& v) {
  switch (v.kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return v.boolean() ? "boolean `true`" : "boolean `false`";
    case Kind::Unsigned: return "integer `" + std::to_string(v.unsigned_value()) + "`";
    case Kind::Negative: return "integer `" + std::to_string(v.negative_value()) + "`";
    case Kind::Float: return "floating point `" + format_double(v.float_value()) + "`";
    case Kind::String: return "string \"" + v.text() + "\"";
    case Kind::Array: return "array";
    case Kind::Object: return "object";
    case Kind::Other: break;
  }
  return "binary data";
}

template <class V>
Fail invalid_type(const V& v, std::string_view expectation) {
  return Fail{"invalid type: " + describe(v) + ", expected " + std::string(expectation), v.offset()};
}

inline std::optional<std::size_t> find_name(Names names, std::string_view s) {
  for (std::size_t k = 0; k < names.size(); ++k)
    if (names[k] == s) return k;
  return std::nullopt;
}

// Stores a read field, or passes its failure on.
template <class T, class U>
expected<void, Fail> put(expected<T, Fail> r, U& out) {
  if (!r) return unexpected(std::move(r.error()));
  out = std::move(*r);
  return {};
}

template <class V>
expected<bool, Fail> read_bool(const V& v) {
  if (v.kind() != Kind::Bool) return unexpected(invalid_type(v, "a boolean"));
  return v.boolean();
}

template <class V>
expected<std::string, Fail> read_string(const V& v) {
  if (v.kind() != Kind::String) return unexpected(invalid_type(v, "a string"));
  return v.text();
}

// A text or null (null = unset).
template <class V>
expected<std::optional<std::string>, Fail> read_optional_string(const V& v) {
  if (v.kind() == Kind::Null) return std::optional<std::string>();
  if (v.kind() != Kind::String) return unexpected(invalid_type(v, "a string"));
  return std::optional<std::string>(v.text());
}

template <class V>
expected<double, Fail> read_f64(const V& v) {
  switch (v.kind()) {
    case Kind::Unsigned: return static_cast<double>(v.unsigned_value());
    case Kind::Negative: return static_cast<double>(v.negative_value());
    case Kind::Float: return v.float_value();
    default: return unexpected(invalid_type(v, "f64"));
  }
}

template <class V>
expected<std::uint32_t, Fail> read_u32(const V& v) {
  if (v.kind() == Kind::Unsigned && v.unsigned_value() <= std::numeric_limits<std::uint32_t>::max())
    return static_cast<std::uint32_t>(v.unsigned_value());
  if (v.kind() == Kind::Unsigned || v.kind() == Kind::Negative)
    return unexpected(Fail{"invalid value: " + describe(v) + ", expected u32", v.offset()});
  return unexpected(invalid_type(v, "u32"));
}

// How a record's array form with more values than fields is refused.
enum class Surplus {
  FewerElements,  // text: "trailing characters"; value: "expected fewer elements in array"
  Record,         // text: "trailing characters"; value: "expected K elements in sequence"
  Sequence,       // both: "expected K elements in sequence"
};

struct Shape {
  std::string_view expectation;  // "struct Rect"
  Names keys;                    // the fields in their order
  bool required;                 // every field must be given; otherwise absent ones keep their value
  Surplus surplus;
};

// Where a record's fields stand inside a larger value: the members but `skip_key`, or the
// elements from `first` on (the part of a tagged record after its tag).
struct Part {
  std::optional<std::string_view> skip_key;
  std::size_t first = 0;
};

// Reads the object or array form of a record; on_field(index, value) reads one field.
template <class V, class F>
expected<void, Fail> read_struct(const V& v, const Shape& shape, F&& on_field, Part part = {}) {
  const std::size_t fields = shape.keys.size();
  if (v.kind() == Kind::Object) {
    std::uint64_t seen = 0;
    auto r = v.each_member([&](std::string_view key, std::optional<std::size_t> key_at, const V& value)
                               -> expected<void, Fail> {
      if (part.skip_key && key == *part.skip_key) return {};
      const auto index = find_name(shape.keys, key);
      if (!index) return {};
      const std::uint64_t bit = std::uint64_t{1} << *index;
      if (seen & bit) return unexpected(duplicate_field(key, key_at));
      seen |= bit;
      return on_field(*index, value);
    });
    if (!r) return r;
    if (shape.required)
      for (std::size_t k = 0; k < fields; ++k)
        if (!(seen & (std::uint64_t{1} << k))) return unexpected(missing_field(shape.keys[k], v.end_offset()));
    return {};
  }
  if (v.kind() == Kind::Array) {
    const std::size_t given = v.size() - part.first;
    for (std::size_t k = 0; k < given && k < fields; ++k)
      if (auto r = on_field(k, v.item(part.first + k)); !r) return r;
    if (given > fields) {
      const auto at = v.item(part.first + fields).offset();
      if (V::kFromText && shape.surplus != Surplus::Sequence) return unexpected(Fail{"trailing characters", at});
      if (shape.surplus == Surplus::FewerElements)
        return unexpected(invalid_length(given, "fewer elements in array", at));
      return unexpected(invalid_length(given, elements(fields, " in sequence"), at));
    }
    if (shape.required && given < fields)
      return unexpected(invalid_length(
          given, std::string(shape.expectation) + " with " + elements(fields, ""), v.end_offset()));
    return {};
  }
  return unexpected(invalid_type(v, shape.expectation));
}

// An enumeration without data: its name as a string, or an object {"name": null}.
template <class V>
expected<std::size_t, Fail> read_unit_enum(const V& v, Names names) {
  if (v.kind() == Kind::String) {
    if (auto k = find_name(names, v.text())) return *k;
    return unexpected(unknown_variant(v.text(), names, v.offset()));
  }
  if (v.kind() == Kind::Object) {
    if (v.size() != 1) return unexpected(invalid_length(v.size(), "an object with a single member", v.offset()));
    std::size_t found = 0;
    auto r = v.each_member([&](std::string_view key, std::optional<std::size_t> key_at, const V& value)
                               -> expected<void, Fail> {
      const auto k = find_name(names, key);
      if (!k) return unexpected(unknown_variant(key, names, key_at));
      if (value.kind() != Kind::Null) return unexpected(invalid_type(value, "null"));
      found = *k;
      return {};
    });
    if (!r) return unexpected(std::move(r.error()));
    return found;
  }
  if (V::kFromText) return unexpected(Fail{"expected value", v.offset()});
  return unexpected(invalid_type(v, "string or map"));
}

// The tag `kind` of a tagged record, as an index into `names`; the whole object is
// looked through so that a repeated tag is refused before any variant is read.
template <class V>
expected<std::size_t, Fail> read_tag(const V& v, std::string_view expectation, Names names) {
  constexpr std::string_view kTag = "kind";
  auto identify = [&](const V& tag) -> expected<std::size_t, Fail> {
    if (tag.kind() != Kind::String) return unexpected(invalid_type(tag, "variant identifier"));
    if (auto k = find_name(names, tag.text())) return *k;
    return unexpected(unknown_variant(tag.text(), names, tag.offset()));
  };
  if (v.kind() == Kind::Object) {
    std::optional<std::size_t> found;
    auto r = v.each_member([&](std::string_view key, std::optional<std::size_t> key_at, const V& value)
                               -> expected<void, Fail> {
      if (key != kTag) return {};
      if (found) return unexpected(duplicate_field(key, key_at));
      auto k = identify(value);
      if (!k) return unexpected(std::move(k.error()));
      found = *k;
      return {};
    });
    if (!r) return unexpected(std::move(r.error()));
    if (!found) return unexpected(missing_field(kTag, v.end_offset()));
    return *found;
  }
  if (v.kind() == Kind::Array) {
    if (v.size() == 0) return unexpected(missing_field(kTag, v.end_offset()));
    return identify(v.item(0));
  }
  return unexpected(invalid_type(v, expectation));
}

// The part after the tag, for a tagged record's variant.
inline Part after_tag() { return Part{std::string_view("kind"), 1}; }

}  // namespace plavo_lib::json
