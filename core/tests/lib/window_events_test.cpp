// The lifecycle handlers on a real application: closing hides or destroys, and the process
// stays in its loop when the last window is gone.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/dialog.h"
#include "framework/main_thread.h"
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

// Only the window handler is wired in here; tests that run the loop pass on_run_event to run()
// themselves. A failed build is reported with EXPECT because ASSERT cannot be used in a function
// that returns a value.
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
    // The loop has to turn for the window to appear, and this thread owns it, so the wait pumps
    // instead of sleeping.
    ASSERT_TRUE(pump_until([&] { return plavo_test::x_geometry(id)->viewable; }, 10s)) << label;
    ASSERT_TRUE(plavo_test::request_close(id));
  }
  // A destroyed window is no longer found by its label, while a hidden one still is; the two
  // halves of the test rest on that difference.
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
  // Counted on the loop's thread and read on the closer's, hence atomic.
  std::atomic<int> requests = 0;
  // run() blocks this thread, so the close and the later exit come from another one. It waits with
  // wait_for, which leaves the turning of the loop to run().
  std::thread closer([&] {
    plavo_test::request_close(id);
    // The exit code once the loop has refused the exit that the closed window asked for.
    plavo_test::wait_for([&] { return requests == 1; }, 30s);
    app->exit(3);
  });
  int code = app->run([&](App& a, plavo_lib::framework::RunEvent& event) {
    // Counts each exit request before the handler decides on it, so the refused one and the
    // granted one both show in the total.
    if (event.kind == plavo_lib::framework::RunEvent::Kind::exit_requested) ++requests;
    plavo_lib::on_run_event(a, event);
  });
  closer.join();
  EXPECT_EQ(code, 3);
  EXPECT_EQ(requests.load(), 2) << "one refused without code, one with code 3";
  EXPECT_FALSE(app->get_window("welcome"));
}

// Once the loop has ended, work handed to it from other threads runs nowhere: a worker showing the
// editor hears that the program ends, a worker asking for a file gets no choice, and so does one
// whose dialog was still open when the application went.
TEST(RunEvents, WorkForTheEndedLoopRunsNowhereAndItsCallersHearIt) {
  namespace fw = plavo_lib::framework;
  auto app = lifecycle_app();
  // Nobody answers this dialog, so the thread stays inside run_dialog until the application goes.
  std::thread asking([] { EXPECT_TRUE(fw::run_dialog(nullptr, {.title = "Bild öffnen"}).empty()); });
  // Finding the title proves that the dialog is really open before the loop is told to end.
  ASSERT_TRUE(pump_until([] { return plavo_test::find_window("Bild öffnen") != 0; }, 20s));
  std::thread quitter([&] { app->quit(); });
  EXPECT_EQ(app->run(plavo_lib::on_run_event), 0);
  quitter.join();

  // The loop has returned by now, so nothing would ever pick up work queued for it. The calls must
  // come back with the error text or an empty choice instead of waiting, or join() below would
  // hang.
  std::thread late([&] {
    auto shown = plavo_lib::windows::show_editor(*app, false);
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error(), fw::main_loop_ended_text);
    EXPECT_TRUE(fw::run_dialog(nullptr, {}).empty());
  });
  late.join();
  EXPECT_FALSE(app->get_window("editor"));
  app.reset();
  // Joined only after the reset, since the open dialog gets its empty answer when the application
  // goes; joined earlier, this could wait without end.
  asking.join();
}

}  // namespace

#include "lib/command_table.h"
#include "shots/shots.h"

namespace {

using plavo_lib::shots::Shots;

// The application shares the Shots with the test, which keeps its own pointer and can look at them
// after windows have closed or commands have run.
std::unique_ptr<App> app_with_shots(std::shared_ptr<Shots> shots) {
  AppBuilder builder;
  builder.manage(shots).on_window_event(plavo_lib::on_window_event).invoke_handler(plavo_lib::invoke_dispatch);
  auto app = builder.build(plavo_lib::app_context(plavo_test::test_assets()));
  EXPECT_TRUE(app) << app.error();
  return std::move(*app);
}

TEST(WindowEvents, DestroyedPinDropsItsShotUnlessCurrent) {
  auto shots = std::make_shared<Shots>();
  auto image = plavo_lib::capture::make_image(1, 1, {0, 0, 0, 255});
  auto pinned = shots->insert_shot(image, 1, {1});
  auto current = shots->insert_shot(image, 1, {2});
  // Makes the second shot the exception under test: both pins are destroyed in the same way, and
  // only the shot that is not current may be dropped.
  shots->make_current(current.id);
  auto app = app_with_shots(shots);
  for (auto id : {pinned.id, current.id}) {
    ASSERT_TRUE(plavo_lib::windows::open_pin(*app, id, {0, 0, 50, 50}));
    // A pin's label is "pin-" and the id of its shot, so shot 1 is shown in "pin-1".
    auto window = app->get_window("pin-" + std::to_string(id));
    ASSERT_TRUE(window->destroy());
    ASSERT_TRUE(pump_until([&] { return !window->alive(); }, 5s));
  }
  EXPECT_FALSE(shots->shot_info(pinned.id));
  EXPECT_TRUE(shots->shot_info(current.id));
}

TEST(CommandTable, ShotInfoAnswersTheRecordOrNull) {
  auto shots = std::make_shared<Shots>();
  // 2 x 1 pixels at four bytes each make the 8 bytes. It is the first shot in a fresh Shots, which
  // is why the expected answer has id 1; 99 was never given out.
  auto info = shots->insert_shot(plavo_lib::capture::make_image(2, 1, plavo_lib::capture::Pixels(8, 0)), 1.5, {1});
  auto app = app_with_shots(shots);
  struct Case {
    nlohmann::json body;
    std::string answer;
  };
  const Case cases[] = {
      {{{"id", info.id}}, R"({"id":1,"width":2,"height":1,"scale":1.5})"},
      {{{"id", 99}}, "null"},
  };
  for (const auto& c : cases) {
    std::optional<plavo_lib::framework::Answer> got;
    plavo_lib::framework::Invoke call;
    call.command = "shot_info";
    call.body = c.body;
    call.app = app.get();
    call.responder = plavo_lib::framework::Responder([&](plavo_lib::framework::Answer a) { got = std::move(a); });
    ASSERT_TRUE(plavo_lib::invoke_dispatch(call));
    // The loop is not turned between dispatch and this check, so the command must answer before
    // invoke_dispatch returns.
    ASSERT_TRUE(got);
    // An answer comes either as finished JSON text or as a JSON value. Text is compared as it
    // stands, so the order of its keys counts: id, width, height, scale. A dumped nlohmann::json
    // object would have its keys sorted, with height first.
    if (auto* text = std::get_if<plavo_lib::framework::JsonText>(&*got))
      EXPECT_EQ(text->text, c.answer);
    else
      EXPECT_EQ(std::get<nlohmann::json>(*got).dump(), c.answer);
  }
}

}  // namespace
