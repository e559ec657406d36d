/*
 * Checks which page may call which plug-in command, and the content policy the pages run under. A
 * window label is matched against patterns by glob_match, and allowed combines that with the list
 * of granted command keys from the application's context. The last test compares the policy as a
 * whole string, so any change to it has to be repeated here.
 */
#include <gtest/gtest.h>

#include "framework/context.h"
#include "lib/manifest.h"

namespace {

using plavo_lib::framework::allowed;
using plavo_lib::framework::glob_match;

TEST(GlobMatch, StarMatchesAnyTextEverythingElseItself) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  // The star may stand for nothing, so "overlay-" matches, but the hyphen before it is required.
  // In "a*c" against "abcbc" the first c is not the end of the text, so the matcher has to go back
  // and let the star take more.
  const Case cases[] = {
      {"editor", "editor", true},      {"editor", "editor2", false}, {"editor", "Editor", false},
      {"overlay-*", "overlay-0", true}, {"overlay-*", "overlay-", true}, {"overlay-*", "overlay", false},
      {"pin-*", "pin-17", true},        {"pin-*", "xpin-1", false},    {"*", "", true},
      {"a*b*c", "aXbYc", true},         {"a*b*c", "aXbY", false},      {"a*c", "abcbc", true},
  };
  for (const auto& c : cases) EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

TEST(PagePermissions, TheSixLabelsMayCallTheGrantedKeysOnly) {
  auto context = plavo_lib::app_context({});
  // The count catches a key added to or removed from the grants that the samples below do not
  // name.
  EXPECT_EQ(context.capabilities.at(0).commands.size(), 99u);
  for (auto label : {"editor", "overlay-0", "pin-17", "settings", "thumbnail", "welcome"}) {
    for (auto key : {"plugin:event|listen", "plugin:event|unlisten", "plugin:window|set_size",
                     "plugin:window|start_dragging", "plugin:window|internal_toggle_maximize",
                     "plugin:window|set_ignore_cursor_events", "plugin:window|set_opacity", "plugin:window|set_bounds",
                     "plugin:dialog|save", "plugin:dialog|open",
                     "plugin:app|framework_version", "plugin:menu|set_as_windows_menu_for_nsapp"})
      EXPECT_TRUE(allowed(context, key, label)) << key << " for " << label;
    // The last key is a granted one with a space behind it: keys are compared exactly, without
    // trimming.
    for (auto key : {"plugin:window|set_position", "plugin:notification|notify", "plugin:global-shortcut|register",
                     "plugin:autostart|enable", "plugin:dialog|message", "plugin:event|listen "})
      EXPECT_FALSE(allowed(context, key, label)) << key << " for " << label;
  }
  // "editor" is a pattern without a star, so "editor-2" is a stranger, and "Pin-1" fails on its
  // capital letter.
  for (auto label : {"fremd", "", "editor-2", "Pin-1"})
    EXPECT_FALSE(allowed(context, "plugin:event|listen", label)) << label;
}

TEST(PagePermissions, PolicyAllowsOnlyTheOwnOriginAndTheIpcChannel) {
  EXPECT_EQ(plavo_lib::app_context({}).config.csp,
            "default-src 'self'; img-src 'self' blob: data:; style-src 'self' 'unsafe-inline'; connect-src ipc: "
            "ipc://localhost");
}

}  // namespace
