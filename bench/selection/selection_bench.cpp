// From the start of a selection until every overlay window exists, against capturing and
// encoding the same displays alone; and from a finished area until it is the current shot,
// against cropping and encoding that area alone.
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "actions/selection.h"
#include "capture/capture.h"
#include "capture/image_ops.h"
#include "framework/app.h"
#include "lib/manifest.h"
#include "settings/store.h"
#include "shots/shots.h"
#include "windows/windows.h"

namespace {

using namespace plavo_lib;
using Clock = std::chrono::steady_clock;

// An odd number, so the median is a measured value, the fifth of nine.
constexpr int kRounds = 9;

// Takes a copy, so sorting leaves the caller's order alone; needs at least one value.
double median(std::vector<double> times) {
  std::ranges::sort(times);
  return times[times.size() / 2];
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the GLib main context on the calling thread without blocking, so done is tested again after
// each iteration. It also returns after 30 seconds with done still false.
void pump_until(const std::function<bool()>& done) {
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (!done() && Clock::now() < end) g_main_context_iteration(nullptr, FALSE);
}

bool no_overlays(framework::App& app) {
  for (auto& w : app.windows())
    if (w->label().starts_with("overlay-")) return false;
  return true;
}

}  // namespace

int main() {
  framework::AppBuilder builder;
  auto shots = std::make_shared<shots::Shots>();
  auto session = std::make_shared<actions::Session>();
  settings::Settings quiet;
  // With all three follow-ups off, finishing an area is timed without showing, copying or saving
  // the shot.
  quiet.after_capture = {.show = false, .copy = false, .save = false};
  builder.manage(shots).manage(session).manage(
      std::make_shared<settings::Store>("/nonexistent/plavo/settings.json", quiet));
  auto built = builder.build(app_context(embedded_assets()));
  if (!built) {
    std::fprintf(stderr, "bench_selection: %s\n", built.error().c_str());
    return 1;
  }
  framework::App& app = **built;

  std::vector<double> begin_ms, capture_ms, finish_ms, crop_ms;
  for (int round = 0; round < kRounds; ++round) {
    // The reference figure: capture each display and encode it, with no windows involved.
    auto start = Clock::now();
    auto displays = capture::capture_all_displays();
    if (!displays) return 1;
    for (const auto& d : *displays) {
      if (!capture::encode_image(d.image, false)) return 1;
    }
    capture_ms.push_back(ms_since(start));

    // The worker writes ok before it sets done, and ok is read only after the join, so a plain
    // bool is enough for it.
    std::atomic<bool> done = false;
    bool ok = false;
    start = Clock::now();
    // The selection starts on a second thread because this one has to keep the main context
    // running meanwhile.
    std::thread worker([&] {
      ok = actions::begin_selection(app, settings::SelectionMode::Area).has_value();
      done = true;
    });
    pump_until([&] { return done.load(); });
    begin_ms.push_back(ms_since(start));
    worker.join();
    if (!ok) return 1;

    // An 800 × 600 area of the last display, as a page would send it.
    const auto overlay = session->inspect([](const actions::ActiveSelection& s) { return s.overlays.back(); });
    const auto frozen = shots->shot_image(overlay->shot_id);
    // Crops the same rectangle that overlay_finish gets below, so both times cover equal areas.
    start = Clock::now();
    auto cropped = capture::crop_image(frozen->first, 100, 100, 800, 600);
    if (!cropped || !capture::encode_image(*cropped, false)) return 1;
    crop_ms.push_back(ms_since(start));

    // Taken before finishing, so that the new shot can be told by its different id. When there was
    // no current shot yet, the first one to appear counts.
    const auto before = shots->current_shot_info();
    const auto window = app.get_window(overlay->label);
    start = Clock::now();
    actions::overlay_finish({settings::Selection::Area{{100, 100, 800, 600}}}, *window, app);
    pump_until([&] {
      auto now = shots->current_shot_info();
      return now && (!before || now->id != before->id);
    });
    finish_ms.push_back(ms_since(start));
    // Outside the timing: the next round should start with no overlay windows open and this
    // overlay's shot gone.
    pump_until([&] { return no_overlays(app) && !shots->shot_info(overlay->shot_id); });
  }

  // The ratios divide each step by its reference: 150 ms against 100 ms prints 1.50.
  const double b = median(begin_ms), c = median(capture_ms), f = median(finish_ms), k = median(crop_ms);
  std::printf("selection_start_to_overlay_windows: %.1f ms (ratio %.2f vs capture_and_png_of_all_displays %.1f ms)\n", b,
              b / c, c);
  std::printf("selection_finish_to_current_shot: %.1f ms (ratio %.2f vs crop_and_png_800x600 %.1f ms)\n", f, f / k,
              k);
  return 0;
}
