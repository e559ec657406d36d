#pragma once

// The core's result type, spelled once so the modules read `expected<T, E>` unqualified.
#include <expected>

namespace plavo_lib {
template <class T, class E>
using expected = std::expected<T, E>;
using std::unexpected;
}  // namespace plavo_lib
