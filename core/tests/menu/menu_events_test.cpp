/*
 * Feeds menu item ids to the event handlers with a runner that records or counts actions, so no
 * real action is started.
 */
#include <gtest/gtest.h>

#include <vector>

#include "menu/menu_events.h"
#include "menu/tray_menu.h"

namespace plavo_lib::menu {
namespace {

using actions::Action;

TEST(HandleMenuEvent, EveryActionItemRunsItsAction) {
  std::vector<Action> ran;
  const ActionRunner run = [&](Action a) { ran.push_back(a); };
  std::vector<Action> expected;
  for (const MenuEntry& entry : tray_menu_entries(settings::default_hotkeys())) {
    if (entry.kind != MenuEntryKind::Action) continue;
    on_menu_event(run, MenuEvent{entry.id});
    // The expected action comes from parsing the id, so every action entry must carry an id that
    // parses.
    expected.push_back(*actions::parse_action_id(entry.id));
  }
  EXPECT_EQ(ran, expected);
  // Equal lists alone would also pass if the menu lacked an action; the count rules that out.
  EXPECT_EQ(ran.size(), actions::kActionCount);
}

TEST(HandleMenuEvent, IdsThatNameNoActionAreIgnored) {
  int runs = 0;
  const ActionRunner run = [&](Action) { ++runs; };
  for (const char* id : {"quit", "", "Capture-Area", " capture-area", "capture-area ", "main", "separator"}) {
    handle_menu_event(run, id);
  }
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace plavo_lib::menu
