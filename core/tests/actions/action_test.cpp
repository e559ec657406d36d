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

TEST(Action, OnlyShowAppAndSettingsRunOnTheCallersThread) {
  for (std::size_t i = 0; i < kActionCount; ++i) {
    const Action a = action_at(i);
    EXPECT_EQ(runs_on_own_thread(a), a != Action::ShowApp && a != Action::Settings) << action_id(a);
  }
}

}  // namespace
}  // namespace plavo_lib::actions
