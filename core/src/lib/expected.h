#pragma once

// std::expected where the standard library offers it. The fuzz build compiles the core with
// clang 14, whose concepts level hides std::expected in libstdc++ 12; there a small stand-in
// with the same spelling of the used members takes its place.

#include <version>

#if defined(__cpp_lib_expected)
#include <expected>

namespace plavo_lib {
template <class T, class E>
using expected = std::expected<T, E>;
using std::unexpected;
}  // namespace plavo_lib

#else
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace plavo_lib {

template <class E>
class unexpected {
 public:
  template <class G = E>
  constexpr explicit unexpected(G&& e) : error_(std::forward<G>(e)) {}
  constexpr const E& error() const& noexcept { return error_; }
  constexpr E& error() & noexcept { return error_; }
  constexpr E&& error() && noexcept { return std::move(error_); }

 private:
  E error_;
};
// The constructor's G says nothing about E, so this guide deduces it. It takes the argument by
// value, so unexpected("x") becomes unexpected<const char*>, which can still convert to an
// expected whose error is a std::string.
template <class E>
unexpected(E) -> unexpected<E>;

template <class T, class E>
class expected {
 public:
  using value_type = T;
  using error_type = E;

  constexpr expected()
    requires std::is_default_constructible_v<T>
      : v_(std::in_place_index<0>) {}
  // Shuts out expected itself, so that copies and moves reach the copy and move constructors
  // instead of being taken as a value.
  template <class U = T>
    requires(!std::is_same_v<std::remove_cvref_t<U>, expected> && std::is_constructible_v<T, U>)
  constexpr expected(U&& value) : v_(std::in_place_index<0>, std::forward<U>(value)) {}
  template <class G>
  constexpr expected(const unexpected<G>& u) : v_(std::in_place_index<1>, u.error()) {}
  template <class G>
  constexpr expected(unexpected<G>&& u) : v_(std::in_place_index<1>, std::move(u).error()) {}

  constexpr bool has_value() const noexcept { return v_.index() == 0; }
  constexpr explicit operator bool() const noexcept { return has_value(); }

  // check() throws std::logic_error when an error is held; std::expected would throw
  // bad_expected_access, so a handler must not count on either type alone.
  constexpr T& value() & { return check(), std::get<0>(v_); }
  constexpr const T& value() const& { return check(), std::get<0>(v_); }
  constexpr T&& value() && { return check(), std::get<0>(std::move(v_)); }
  constexpr T& operator*() & { return std::get<0>(v_); }
  constexpr const T& operator*() const& { return std::get<0>(v_); }
  constexpr T&& operator*() && { return std::get<0>(std::move(v_)); }
  constexpr T* operator->() { return &std::get<0>(v_); }
  constexpr const T* operator->() const { return &std::get<0>(v_); }
  constexpr E& error() & { return std::get<1>(v_); }
  constexpr const E& error() const& { return std::get<1>(v_); }
  constexpr E&& error() && { return std::get<1>(std::move(v_)); }
  template <class U>
  constexpr T value_or(U&& other) const& {
    return has_value() ? **this : static_cast<T>(std::forward<U>(other));
  }

 private:
  constexpr void check() const {
    if (!has_value()) throw std::logic_error("expected: no value");
  }
  // Index 0 is the value and index 1 the error. Access goes by index, so T and E may be the same
  // type.
  std::variant<T, E> v_;
};

// A variant cannot hold void, so only the error is stored, and an empty optional means success.
// That is why `return {};` reports success.
template <class E>
class expected<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  constexpr expected() = default;
  template <class G>
  constexpr expected(const unexpected<G>& u) : e_(u.error()) {}
  template <class G>
  constexpr expected(unexpected<G>&& u) : e_(std::move(u).error()) {}

  constexpr bool has_value() const noexcept { return !e_.has_value(); }
  constexpr explicit operator bool() const noexcept { return has_value(); }
  constexpr void value() const {
    if (e_) throw std::logic_error("expected: no value");
  }
  // Call only after has_value() gave false: dereferencing an empty optional is undefined.
  constexpr E& error() & { return *e_; }
  constexpr const E& error() const& { return *e_; }
  constexpr E&& error() && { return std::move(*e_); }

 private:
  std::optional<E> e_;
};

}  // namespace plavo_lib
#endif
