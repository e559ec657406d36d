// The lifecycle handlers on a real application: closing hides or destroys, and the process
// stays in its loop when the last window is gone.

#include <gtest/gtest.h>

#include "lib/lifecycle.h"
#include "lib/manifest.h"
#include "support/test_app.h"
#include "support/x11_props.h"
#include "windows/windows.h"

namespace {

using namespace std::chrono_literals;
using plavo_lib::framework::App;
using plavo_lib::framework::AppBuilder;
using plavo_test::pump_until;

std::unique_ptr<App> lifecycle_app() {
  AppBuilder builder;
  builder.on_window_event(plavo_lib::on_window_event);
  auto app = builder.build(plavo_lib::app_context(plavo_test::test_assets()));
  EXPECT_TRUE(app) << app.error();
  return std::move(*app);
}

TEST(WindowEvents, EditorAndSettingsHideOnCloseOthersAreDestroyed) {
  auto app = lifecycle_app();
  namespace w = plavo_lib::windows;
  ASSERT_TRUE(w::show_editor(*app, false));
  ASSERT_TRUE(w::show_settings_window(*app));
  ASSERT_TRUE(w::show_welcome(*app));
  ASSERT_TRUE(w::open_pin(*app, 4, {0, 0, 100, 100}));
  for (auto label : {"editor", "settings", "welcome", "pin-4"}) {
    auto id = app->get_window(label)->x11_id();
    ASSERT_TRUE(pump_until([&] { return plavo_test::x_geometry(id)->viewable; }, 10s)) << label;
    ASSERT_TRUE(plavo_test::request_close(id));
  }
  EXPECT_TRUE(pump_until([&] { return !app->get_window("welcome") && !app->get_window("pin-4"); }, 5s));
  for (auto label : {"editor", "settings"}) {
    auto window = app->get_window(label);
    ASSERT_TRUE(window) << label << " must survive its close";
    EXPECT_TRUE(pump_until([&] { return !*window->is_visible(); }, 5s)) << label;
  }
  // Shown again: the same window.
  auto editor = app->get_window("editor");
  EXPECT_EQ(*w::show_editor(*app, false), editor);
}

TEST(RunEvents, LastWindowClosingKeepsTheLoopAndAnExitCodeEndsIt) {
  auto app = lifecycle_app();
  ASSERT_TRUE(plavo_lib::windows::show_welcome(*app));
  auto id = app->get_window("welcome")->x11_id();
  int requests = 0;
  std::thread closer([&] {
    std::this_thread::sleep_for(500ms);
    plavo_test::request_close(id);
    std::this_thread::sleep_for(1000ms);
    app->exit(3);
  });
  int code = app->run([&](App& a, plavo_lib::framework::RunEvent& event) {
    if (event.kind == plavo_lib::framework::RunEvent::Kind::exit_requested) ++requests;
    plavo_lib::on_run_event(a, event);
  });
  closer.join();
  EXPECT_EQ(code, 3);
  EXPECT_EQ(requests, 2) << "one refused without code, one with code 3";
  EXPECT_FALSE(app->get_window("welcome"));
}

}  // namespace
