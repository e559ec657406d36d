/*
 * Decides whether a window may call a plug-in command: one and the same capability must hold the
 * command's key and a label pattern that glob_match accepts.
 */
#include "framework/context.h"

#include <algorithm>

namespace plavo_lib::framework {

bool glob_match(std::string_view pattern, std::string_view text) {
  // Greedy match with one back-tracking point, the last star seen.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one more character and retries the rest: for "a*c" on "abcc" the
      // star takes "b", then "bc", and the final c matches.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool allowed(const AppContext& context, std::string_view key, std::string_view label) {
  return std::any_of(context.capabilities.begin(), context.capabilities.end(), [&](const Capability& c) {
    return c.commands.contains(key) && std::any_of(c.windows.begin(), c.windows.end(),
                                                   [&](const std::string& p) { return glob_match(p, label); });
  });
}

}  // namespace plavo_lib::framework
