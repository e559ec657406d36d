#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Stops the fuzzer with a message when an invariant does not hold.
inline void fuzz_check(bool ok, std::string_view what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

// Every failure of a text reader names the line and column of the fault, inside the text.
inline void check_text_error(std::string_view text, const std::string& message) {
  const auto at = message.rfind(" at line ");
  fuzz_check(at != std::string::npos, "message without position: " + message);
  unsigned long line = 0, column = 0;
  fuzz_check(std::sscanf(message.c_str() + at, " at line %lu column %lu", &line, &column) == 2,
             "malformed position: " + message);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  fuzz_check(line >= 1 && line <= lines && column >= 1 && column <= text.size() + 1, "position outside: " + message);
}
