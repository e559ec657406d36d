/*
 * Checks with tables how window labels are read, as a pin's shot id and as a kind without its
 * number.
 */
#include <gtest/gtest.h>

#include <utility>

#include "base/window_labels.h"

namespace {

using plavo_lib::labels::label_kind;
using plavo_lib::labels::pin_shot_id;

TEST(PinLabel, ReadsTheShotIdOfPinWindowsOnly) {
  struct Case {
    const char* label;
    std::optional<std::uint32_t> id;
  };
  // 4294967295 is the largest 32-bit id, so one more gives empty instead of wrapping to 0. Signs,
  // spaces and trailing letters are refused; leading zeros are not.
  const Case cases[] = {
      {"pin-17", 17},           {"pin-0", 0},          {"pin-4294967295", 4294967295u},
      {"pin-4294967296", {}},   {"pin-", {}},          {"pin--1", {}},
      {"pin-+1", {}},           {"pin-1a", {}},        {"pin- 1", {}},
      {"editor", {}},           {"overlay-3", {}},     {"Pin-3", {}},
      {"pin-007", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(pin_shot_id(c.label), c.id) << c.label;
}

TEST(LabelKind, NumberedLabelsShareTheirKind) {
  // Just a final hyphen with digits is cut, so overlay-standby-2 keeps its inner hyphen.
  const std::pair<const char*, const char*> cases[] = {
      {"overlay-3", "overlay"}, {"pin-17", "pin"},       {"editor", "editor"},
      {"overlay-", "overlay-"}, {"overlay-standby-2", "overlay-standby"}, {"a-b", "a-b"},
  };
  for (const auto& [label, kind] : cases) EXPECT_EQ(label_kind(label), kind) << label;
}

}  // namespace
