/*
 * Runs an application with a shot store, a session and settings against a test desktop, and gives
 * selection tests what they need to start a selection and look at its results. A start goes
 * through a worker thread while the test's thread pumps the main loop; the overlay pages then send
 * their command to the harness, which answers it and keeps the page's report. The open selection
 * is read through the session and its frozen images through the store, both shared with the
 * application.
 */
#pragma once

// A real application on the virtual desktop with the shot store and the selection state, whose
// overlay pages ask for their overlay on load; the desktop shows a known pattern.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "actions/selection.h"
#include "capture/test_desktop.h"
#include "framework/invoke.h"
#include "settings/store.h"
#include "settings/wire_json.h"
#include "shots/shots.h"
#include "support/dunst_history.h"
#include "support/test_app.h"
#include "support/x11_props.h"
#include "windows/windows.h"

namespace plavo_selection_test {
plavo_lib::framework::AssetTable overlay_assets();
}

namespace plavo_lib::actions::testing {

using namespace std::chrono_literals;
using capture::testing::pattern_rgba;
using plavo_test::pump_until;
using settings::SelectionMode;

class SelectionFixture : public ::testing::Test {
 protected:
  SelectionFixture() {
    app.states().manage(shots);
    app.states().manage(session);
    settings::Settings quiet;
    quiet.after_capture = {.show = false, .copy = false, .save = false};
    app.states().manage(std::make_shared<settings::Store>("/nonexistent/plavo/settings.json", quiet));
    pattern = desktop.paint_pattern();
  }
  // Taking the session first leaves no selection open while its windows close. The body runs
  // before any member is destroyed, and the pump lets the closing finish while the application
  // still exists.
  ~SelectionFixture() override {
    session->take();
    windows::close_overlays(app);
    pump_until([&] { return overlay_labels().empty(); }, 5s);
  }

  // As the actions do: on a worker thread while the main loop runs.
  template <typename F>
  auto on_worker(F work) {
    std::optional<decltype(work())> result;
    std::atomic<bool> done = false;
    std::thread worker([&] {
      // The result is stored before the flag is set, so whoever sees the flag also finds the
      // result.
      result.emplace(work());
      done = true;
    });
    // Joining at once would block the main loop, which the work may be waiting for. The join is
    // still needed after a timeout, because the worker refers to locals of this call.
    pump_until([&] { return done.load(); }, 60s);
    worker.join();
    return std::move(*result);
  }
  expected<void, std::string> begin(SelectionMode mode) {
    return on_worker([&] { return begin_selection(app, mode); });
  }

  std::vector<settings::Overlay> overlays() const {
    return session->inspect([](const ActiveSelection& s) { return s.overlays; }).value_or(std::vector<settings::Overlay>{});
  }
  std::vector<std::string> overlay_labels() {
    std::vector<std::string> labels;
    for (auto& w : app.windows())
      if (w->label().starts_with("overlay-")) labels.push_back(w->label());
    return labels;
  }
  // What the overlay page in `label` was answered on load.
  nlohmann::json page_info(const std::string& label) {
    // After a timeout the report returned is still null.
    pump_until([&] { return !harness.report(label, "info").is_null(); }, 30s);
    return harness.report(label, "info");
  }
  bool frozen_shots_gone(const std::vector<settings::Overlay>& list) const {
    for (const auto& o : list)
      if (shots->shot_info(o.shot_id)) return false;
    return true;
  }

  plavo_test::PageHarness harness{plavo_selection_test::overlay_assets(), [](framework::Invoke& call) {
                                    if (call.command != "overlay_info") return false;
                                    auto info = overlay_info(*call.window, *call.app);
                                    if (info)
                                      call.responder.send(framework::JsonText{settings::write_overlay_info(*info)});
                                    else
                                      call.responder.json(nullptr);
                                    return true;
                                  }};
  // Refers into the harness, which must therefore be declared before it.
  framework::App& app = harness.app();
  std::shared_ptr<shots::Shots> shots = std::make_shared<shots::Shots>();
  std::shared_ptr<Session> session = std::make_shared<Session>();
  capture::testing::TestDesktop desktop;
  xcb_window_t pattern = 0;  // the window that shows the pattern
};

// The first pixel of `image` that differs from the pattern at root offset (left, top), or "".
inline std::string pattern_mismatch(const capture::RgbaImage& image, std::int32_t left, std::int32_t top) {
  for (std::uint32_t y = 0; y < image.height; ++y)
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
      // Red ends up in the lowest byte: bytes 1, 2, 3, 255 give 0xFF030201. Alpha is widened first
      // because 255 << 24 does not fit a signed int.
      const std::uint32_t got = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
      if (got != pattern_rgba(left + static_cast<std::int32_t>(x), top + static_cast<std::int32_t>(y)))
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

}  // namespace plavo_lib::actions::testing
