/*
 * Wraps a pointer to a parsed value in a small view, so that template code can read either source
 * through the same calls: kind() to learn what is there, then the matching accessor, item() for
 * elements or each_member() for an object. Neither view owns anything, so the Node tree or
 * nlohmann value must outlive the view, the views taken from it and the references text() returns.
 * kFromText tells the two apart at compile time.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "json/text.h"

// Two read-only views with one shape, so that one record reader serves JSON text (with
// positions and repeated keys) and an already parsed nlohmann value (with neither).
namespace plavo_lib::json {

class TextView {
 public:
  static constexpr bool kFromText = true;

  explicit TextView(const Node& n) : n_(&n) {}

  Kind kind() const { return n_->kind; }
  bool boolean() const { return n_->boolean; }
  std::uint64_t unsigned_value() const { return n_->u; }
  std::int64_t negative_value() const { return n_->i; }
  double float_value() const { return n_->d; }
  const std::string& text() const { return n_->text; }
  std::size_t size() const { return n_->items.size(); }
  TextView item(std::size_t k) const { return TextView(n_->items[k]); }
  std::optional<std::size_t> offset() const { return n_->offset; }
  std::optional<std::size_t> end_offset() const { return n_->end_offset; }

  // f(key, key offset, value) for every member in order; stops at the first error.
  template <class F>
  expected<void, Fail> each_member(F&& f) const {
    // For Object nodes only: an array fills items but has no keys or key_offsets to go with them.
    for (std::size_t k = 0; k < n_->items.size(); ++k)
      if (auto r = f(std::string_view(n_->keys[k]), std::optional<std::size_t>(n_->key_offsets[k]),
                     TextView(n_->items[k]));
          !r)
        return r;
    return {};
  }

 private:
  const Node* n_;
};

class ValueView {
 public:
  static constexpr bool kFromText = false;

  explicit ValueView(const nlohmann::json& v) : v_(&v) {}

  Kind kind() const {
    switch (v_->type()) {
      case nlohmann::json::value_t::null: return Kind::Null;
      case nlohmann::json::value_t::boolean: return Kind::Bool;
      case nlohmann::json::value_t::number_unsigned: return Kind::Unsigned;
      case nlohmann::json::value_t::number_integer:
        // nlohmann stores a number made from a signed integer as number_integer even when it is
        // not negative. So 5 held that way counts as Unsigned and -5 as Negative, the split a Node
        // makes between u and i.
        return v_->get<std::int64_t>() < 0 ? Kind::Negative : Kind::Unsigned;
      case nlohmann::json::value_t::number_float: return Kind::Float;
      case nlohmann::json::value_t::string: return Kind::String;
      case nlohmann::json::value_t::array: return Kind::Array;
      case nlohmann::json::value_t::object: return Kind::Object;
      default: return Kind::Other;
    }
  }
  bool boolean() const { return v_->get<bool>(); }
  std::uint64_t unsigned_value() const { return v_->get<std::uint64_t>(); }
  std::int64_t negative_value() const { return v_->get<std::int64_t>(); }
  double float_value() const { return v_->get<double>(); }
  const std::string& text() const { return v_->get_ref<const std::string&>(); }
  std::size_t size() const { return v_->size(); }
  // The const operator[] throws a type_error unless the value is an array, and does not check the
  // index against size().
  ValueView item(std::size_t k) const { return ValueView((*v_)[k]); }
  std::optional<std::size_t> offset() const { return std::nullopt; }
  std::optional<std::size_t> end_offset() const { return std::nullopt; }

  template <class F>
  expected<void, Fail> each_member(F&& f) const {
    // nlohmann::json keeps members in a sorted map by default, so they arrive in key order, each
    // key once. The empty optional stands for the key offset a parsed value lacks.
    for (auto it = v_->begin(); it != v_->end(); ++it)
      if (auto r = f(std::string_view(it.key()), std::optional<std::size_t>(), ValueView(it.value())); !r)
        return r;
    return {};
  }

 private:
  const nlohmann::json* v_;
};

}  // namespace plavo_lib::json
