#pragma once

// A real application in the virtual session with the program's settings store and shot store,
// and the desktop's own tools (xdotool, xclip, dunstctl) to look at what a delivery did.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "capture/image.h"
#include "clipboard/x_tools.h"
#include "framework/app_internal.h"
#include "output/log_capture.h"
#include "support/temp_folder.h"
#include "settings/store.h"
#include "shots/shots.h"
#include "support/dunst_history.h"
#include "support/test_app.h"

namespace plavo_test {

// Notifications up to this id came before the test looked.
inline std::int64_t notifications_seen = 0;

// Every notification dunst received since the last clear_notifications, oldest first (its
// history holds closed ones only, so all are closed first).
inline std::vector<Notification> notifications() {
  std::vector<std::pair<std::int64_t, Notification>> found;
  for (auto& entry : dunst_history())
    if (entry.id > notifications_seen) found.push_back({entry.id, std::move(entry.notification)});
  std::sort(found.begin(), found.end());
  std::vector<Notification> ordered;
  for (auto& [id, n] : found) ordered.push_back(std::move(n));
  return ordered;
}

inline void clear_notifications() {
  for (const auto& entry : dunst_history()) notifications_seen = std::max(notifications_seen, entry.id);
}

// Visible top-level windows whose title is exactly `title`, as xdotool finds them.
inline bool window_shown(const std::string& title) {
  return !output_text("timeout 5 xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null").empty();
}

inline plavo_lib::capture::Image solid_image(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g,
                                             std::uint8_t b) {
  plavo_lib::capture::Pixels px(std::size_t{width} * height * 4, 0);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  return plavo_lib::capture::make_image(width, height, std::move(px));
}

class ActionSession : public ::testing::Test {
 protected:
  ActionSession() {
    plavo_lib::settings::Settings initial;
    initial.save_folder = saves();
    std::filesystem::create_directories(saves());
    store = std::make_shared<plavo_lib::settings::Store>(folder.path() / "settings.json", initial);
    app.states().manage(store);
    app.states().manage(shots);
    clear_notifications();
  }

  std::filesystem::path saves() const { return folder.path() / "Bilder"; }

  void set_after_capture(bool show, bool copy, bool save,
                         plavo_lib::settings::AreaOpens opens = plavo_lib::settings::AreaOpens::Editor) {
    auto s = store->get();
    s.after_capture = {show, copy, save};
    s.area_opens = opens;
    ASSERT_TRUE(store->save(s));
  }

  // Runs `work` on a thread of its own while the main loop serves windows and the clipboard.
  template <typename F>
  auto beside_loop(F work) {
    auto result = std::async(std::launch::async, std::move(work));
    pump_until([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
               std::chrono::seconds(60));
    return result.get();
  }

  // The clipboard's PNG, empty when it offers none (xclip answers any target with its text).
  std::vector<std::uint8_t> clipboard_png() {
    return beside_loop([] {
      auto targets = clipboard_as("TARGETS");
      if (std::string(targets.begin(), targets.end()).find("image/png") == std::string::npos)
        return std::vector<std::uint8_t>{};
      return clipboard_as("image/png");
    });
  }

  bool wait_for(const std::function<bool()>& done) { return pump_until(done, std::chrono::seconds(20)); }

  // Hears "shot-ready" in the page of window `label` (built before), as a page listening without a target.
  void hear_shot_ready(const std::string& label) {
    auto window = app.get_window(label);
    ASSERT_TRUE(window);
    ASSERT_TRUE(pump_until([&] { return !harness.report(label, "loaded").is_null(); }));
    window->eval(
        "window.__PLAVO__.dispatch = (m) => fetch(window.__PLAVO__.ipc + 'report', {method: 'POST', "
        "headers: {'Content-Type': 'application/json'}, body: JSON.stringify({name: 'event', result: m})});");
    plavo_lib::framework::AppInternal::listen(app, label, "shot-ready", 1);
  }

  std::vector<nlohmann::json> heard(const std::string& label) {
    std::vector<nlohmann::json> payloads;
    for (auto& m : harness.reports(label, "event")) payloads.push_back(m["payload"]);
    return payloads;
  }

  TempFolder folder;
  LogCapture log;
  PageHarness harness;
  App& app = harness.app();
  std::shared_ptr<plavo_lib::settings::Store> store;
  std::shared_ptr<plavo_lib::shots::Shots> shots = std::make_shared<plavo_lib::shots::Shots>();
};

}  // namespace plavo_test
