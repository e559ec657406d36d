/*
 * Checks pin_shot_id against a table of labels, each paired with the id it must yield or none.
 */
#include <gtest/gtest.h>

#include "lib/lifecycle.h"

namespace {

using plavo_lib::pin_shot_id;

TEST(PinLabel, ReadsTheShotIdOfPinWindowsOnly) {
  struct Case {
    const char* label;
    std::optional<std::uint32_t> id;
  };
  // 4294967296 is one past the 32-bit maximum, so it must give no id rather than wrap to 0.
  const Case cases[] = {
      {"pin-17", 17},           {"pin-0", 0},          {"pin-4294967295", 4294967295u},
      {"pin-4294967296", {}},   {"pin-", {}},          {"pin--1", {}},
      {"pin-+1", {}},           {"pin-1a", {}},        {"pin- 1", {}},
      {"editor", {}},           {"overlay-3", {}},     {"Pin-3", {}},
      {"pin-007", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(pin_shot_id(c.label), c.id) << c.label;
}

}  // namespace
