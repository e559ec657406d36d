// How the framework hosts its pages in WebKitGTK on the virtual display: standby windows taken
// over, no browser menu, no reload, pages that survive their web process, and what closed pages
// left released in it.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "framework/app.h"
#include "framework/web_processes.h"
#include "output/log_capture.h"
#include "overlay/backdrop.h"
#include "support/test_app.h"
#include "support/x11_props.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using plavo_test::PageHarness;
using plavo_test::pump_for;
using plavo_test::pump_until;
using plavo_test::run_command;

// Viewable override-redirect windows (popup menus among them) on the screen.
int popups() {
  // Each child of the root window is asked twice, once for the override-redirect flag and once for
  // its map state, and its id is echoed only when both match. A window that vanishes in between
  // matches nothing and is left out.
  auto out = run_command(
      "for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do "
      "xwininfo -id $w -all 2>/dev/null | grep -q 'Override Redirect State: yes' && "
      "xwininfo -id $w | grep -q 'IsViewable' && echo $w; done | wc -l");
  // wc prints a number even when no window matched, so the conversion gets 0 then and not an empty
  // text.
  return std::stoi(out);
}

// Resident KiB of this process's System V shared-memory mappings.
long shared_segments_kib() {
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  long total = 0;
  // Set by a mapping's first line and kept for the field lines below it, until the next mapping
  // begins.
  bool shared = false;
  while (std::getline(maps, line)) {
    // A mapping's first line names it; the fields below it have a name and a colon.
    const auto space = line.find(' ');
    // Address ranges such as "7f10-7f20 rw-s" have their dash before the first blank. A field such
    // as "Rss:  2048 kB" has none there, so it falls through to the branch below, which skips the
    // four characters "Rss:" and adds 2048.
    if (space != std::string::npos && line.find('-') < space)
      shared = line.find("/SYSV") != std::string::npos;
    else if (shared && line.rfind("Rss:", 0) == 0)
      total += std::stol(line.substr(4));
  }
  return total;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own harness.
// `harness` has to stay declared before `app`, which is a reference obtained from it.
class WebViewPage : public ::testing::Test {
 protected:
  PageHarness harness;
  plavo_lib::framework::App& app = harness.app();
};

TEST_F(WebViewPage, AWindowBuiltAgainAfterItsLastOneWentLoadsItsPage) {
  // Three rounds shown and three hidden, each with the same two labels. A round ends with no
  // window left, so the next one starts from an empty app.
  for (bool visible : {true, false})
    for (int round = 0; round < 3; ++round) {
      for (auto label : {"pin-1", "pin-2"}) {
        plavo_lib::framework::WindowConfig config;
        config.label = label;
        config.visible = visible;
        config.transparent = true;
        config.decorations = false;
        config.resizable = false;
        config.size = plavo_lib::framework::LogicalSize{1280, 1024};
        bool built = false, done = false;
        // The window is asked for on a second thread while this one pumps the main loop. With the
        // join first, nothing would pump, and a build that needs the main loop could not finish.
        std::thread worker([&] {
          built = app.build_window(config).has_value();
          done = true;
        });
        pump_until([&] { return done; });
        worker.join();
        ASSERT_TRUE(built);
      }
      for (auto label : {"pin-1", "pin-2"}) {
        ASSERT_TRUE(pump_until([&] { return harness.reports(label, "loaded").size() == 1; }, 20s))
            << label << (visible ? " shown" : " hidden") << ", round " << round;
        // The labels come back in the next round. Without clearing, that round's first load would
        // be the second report under the label and the wait for exactly one would fail.
        harness.clear_report(label, "loaded");
        ASSERT_TRUE(app.get_window(label)->destroy());
      }
      // The next round may start only when both windows are gone from the list, as it builds new
      // ones under the same labels.
      ASSERT_TRUE(pump_until([&] { return app.windows().empty(); }));
    }
}

TEST_F(WebViewPage, AStandbyWindowIsHiddenUnlistedAndTakenOverUnderItsLabel) {
  plavo_lib::framework::WindowConfig config;
  config.label = "pin-standby-1";
  config.title = "Bereit";
  config.size = plavo_lib::framework::LogicalSize{300, 200};
  app.prepare_standby("pin", config);
  ASSERT_TRUE(pump_until([&] { return !harness.report("pin-standby-1", "loaded").is_null(); }));
  // Leaves time after the load for a window that is mapped late, so that the search below would
  // still find it.
  pump_for(300ms);
  EXPECT_EQ(app.standby_count("pin"), 1u);
  EXPECT_TRUE(app.windows().empty());
  EXPECT_EQ(run_command("xdotool search --onlyvisible --name '^Bereit$'"), "") << "a standby window is not mapped";

  config.label = "pin-5";
  config.title = "Pin";
  config.position = plavo_lib::framework::LogicalPosition{100, 120};
  // Only the label and what the config says are new: the window under "pin-5" comes from the
  // standby stock of "pin", whose count falls from 1 to 0. The page then reports "taken" with its
  // new label.
  auto taken = app.build_window(config);
  ASSERT_TRUE(taken);
  EXPECT_EQ(app.standby_count("pin"), 0u);
  EXPECT_EQ(app.get_window("pin-5"), *taken);
  ASSERT_TRUE(pump_until([&] { return !harness.report("pin-5", "taken").is_null(); }));
  EXPECT_EQ(harness.report("pin-5", "taken"), (json{{"label", "pin-5"}}));
  EXPECT_EQ(harness.run_case("pin-5", "where")["label"], "pin-5");
  // A window of another kind never takes a standby page.
  config.label = "pin-standby-2";
  app.prepare_standby("pin", config);
  ASSERT_TRUE(pump_until([&] { return !harness.report("pin-standby-2", "loaded").is_null(); }));
  harness.open("thumbnail");
  EXPECT_EQ(app.standby_count("pin"), 1u);
  // Empties the stock, so that the build further down can only meet pin-standby-3.
  app.trim_standby("pin", 0);
  EXPECT_EQ(app.standby_count("pin"), 0u);

  // Taken over while its page still loads, the page starts again under the new label.
  config.label = "pin-standby-3";
  // The main loop is not pumped between this call and the build, so the standby page is taken
  // before its load was waited for.
  app.prepare_standby("pin", config);
  config.label = "pin-6";
  ASSERT_TRUE(app.build_window(config));
  EXPECT_EQ(app.standby_count("pin"), 0u);
  // Looks at the last report, since more than one load may be reported here and only the final one
  // has to carry the new label.
  ASSERT_TRUE(pump_until([&] {
    auto loaded = harness.reports("pin-6", "loaded");
    return !loaded.empty() && loaded.back()["label"] == "pin-6";
  }, 20s));
  EXPECT_EQ(harness.run_case("pin-6", "where")["label"], "pin-6");
}

TEST_F(WebViewPage, AWindowThatDrewAFrameLeavesNoUploadMemoryBehindOnceItIsGone) {
  constexpr std::uint32_t width = 1280, height = 1024;
  // One byte per channel, four per pixel: 1280 * 1024 * 4 = 5242880 bytes, or 5120 KiB. That is
  // well above the 1024 KiB that the checks below use as their limit.
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t{width} * height * 4, 0x80);
  plavo_lib::framework::WindowConfig config;
  config.label = "pin-1";
  config.transparent = true;
  config.decorations = false;
  config.resizable = false;
  config.size = plavo_lib::framework::LogicalSize{width, height};
  config.has_native_layer = true;
  // The inner braces build a shared pointer to the first byte that shares ownership with the
  // vector, so the pixels live as long as the layer holds that pointer.
  config.native_layer = plavo_lib::overlay::backdrop_layer({width, height, {pixels, pixels->data()}, 0x47});
  auto window = app.build_window(config);
  ASSERT_TRUE(window);
  ASSERT_TRUE(pump_until([&] { return plavo_test::x_geometry((*window)->x11_id()).value_or(plavo_test::XGeometry{}).viewable; }));
  // Drawing frames and pages sends them to the X server through shared memory.
  ASSERT_TRUE(pump_until([&] { return shared_segments_kib() > 1024; }, 5s));
  ASSERT_TRUE((*window)->destroy());
  // `window` is the result around the pointer, so this drops the test's own reference and calls
  // nothing on the window. While it was held, the window object could not go away.
  window->reset();
  EXPECT_TRUE(pump_until([&] { return shared_segments_kib() < 1024; }, 10s))
      << shared_segments_kib() << " KiB of upload memory stayed";
}

TEST_F(WebViewPage, NoBrowserMenuAndNoKeyOrScriptReloadsThePage) {
  auto window = harness.open("editor");
  ASSERT_TRUE(window->show());
  ASSERT_TRUE(window->set_focus());
  ASSERT_TRUE(pump_until([&] { return plavo_test::x_geometry(window->x11_id()).value_or(plavo_test::XGeometry{}).viewable; }));
  pump_for(300ms);
  auto geometry = *plavo_test::x_geometry(window->x11_id());
  // The count is compared with the one before the click, since popups that have nothing to do with
  // the page may be on the screen already.
  const int before = popups();
  run_command("xdotool mousemove " + std::to_string(geometry.x + 100) + " " + std::to_string(geometry.y + 100) +
              " click 3");
  pump_for(800ms);
  EXPECT_EQ(popups(), before) << "a right click opened a menu";
  // Closes a menu if one did open, so that it does not swallow the keys that follow.
  run_command("xdotool key Escape");

  for (auto keys : {"F5", "ctrl+r", "ctrl+shift+r", "ctrl+F5", "alt+Left", "alt+Right", "BackSpace", "XF86Reload",
                    "XF86Back"}) {
    // The window is activated anew for each key, so a focus lost to the one before cannot make the
    // next check pass unnoticed.
    ASSERT_TRUE(plavo_test::activate_window(window->x11_id(), true)) << keys;
    run_command(std::string("timeout 10 xdotool key ") + keys);
    pump_for(150ms);
  }
  // Here the page itself asks for the reload. The pause after it gives a reload time to report,
  // which would make two "loaded" records out of the one from opening.
  harness.run_case("editor", "reload");
  pump_for(1000ms);
  EXPECT_EQ(harness.reports("editor", "loaded").size(), 1u) << "the page was loaded again";
  EXPECT_EQ(harness.run_case("editor", "where")["href"], "plavo://localhost/index.html?label=editor");
}

TEST_F(WebViewPage, AllPagesShareOneWebProcessThatIsStartedAgainWhenKilled) {
  for (auto label : {"pin-1", "settings", "pin-2"}) harness.open(label);
  // Only descendants of this test process are counted, so web processes of tests running beside it
  // do not matter.
  auto before = plavo_test::web_processes();
  ASSERT_EQ(before.size(), 1u) << "every page runs in the one shared web process";
  for (auto pid : before) kill(pid, SIGKILL);
  // Opening gave each page its first "loaded" report; the second one can only come from a load
  // after the kill.
  for (auto label : {"pin-1", "settings", "pin-2"})
    EXPECT_TRUE(pump_until([&] { return harness.reports(label, "loaded").size() == 2; }, 20s)) << label;
  // The pages answer again, from one new process.
  for (auto label : {"pin-1", "settings", "pin-2"}) EXPECT_EQ(harness.run_case(label, "where")["label"], label);
  auto after = plavo_test::web_processes();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after, before);
}

TEST_F(WebViewPage, WhatAClosedWindowLeftIsReleasedInTheWebProcessOnceWindowsRest) {
  LogCapture log;
  // The release is logged at debug level, so the target's level is lowered for this test. `was` is
  // read before the constructor body changes the level, and the destructor puts it back even when
  // an ASSERT leaves the test early.
  struct DebugRecords {
    spdlog::logger& target = plavo_lib::log::target("plavo_lib::framework");
    spdlog::level::level_enum was = target.level();
    DebugRecords() { target.set_level(spdlog::level::debug); }
    ~DebugRecords() { target.set_level(was); }
  } debug;
  auto released = [&] {
    for (const auto& r : log.records())
      if (r.rfind("plavo_lib::framework|debug|Webprozess hat Speicher freigegeben", 0) == 0) return true;
    return false;
  };
  // This page stays open to the end, so the web process still has one to serve after pin-1 is
  // gone, and the last check can ask it.
  harness.open("settings");
  harness.open("pin-1");
  pump_for(300ms);
  EXPECT_FALSE(released()) << "nothing to release while no window closed";
  ASSERT_TRUE(app.get_window("pin-1")->destroy());
  // The web process's module answers only once WebKit's release has run there.
  EXPECT_TRUE(pump_until(released, 10s)) << "no release reported";
  EXPECT_EQ(harness.run_case("settings", "where")["label"], "settings");
}

}  // namespace
