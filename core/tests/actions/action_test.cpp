/*
 * Checks that parse_action_id turns each id in kActionIds back into the action at the same index,
 * and rejects texts that differ in case, spaces or length.
 */
#include <gtest/gtest.h>

#include "actions/action.h"

namespace plavo_lib::actions {
namespace {

TEST(ParseActionId, EveryIdReadsBackAndNearMissesDoNot) {
  for (std::size_t i = 0; i < kActionCount; ++i) {
    EXPECT_EQ(parse_action_id(kActionIds[i]), action_at(i)) << kActionIds[i];
  }
  for (std::string_view miss : {"", "Capture-Area", "capture-area ", " settings", "capture", "SETTINGS"}) {
    EXPECT_EQ(parse_action_id(miss), std::nullopt) << '"' << miss << '"';
  }
}

}  // namespace
}  // namespace plavo_lib::actions
