#include "windows/screen_turn.h"

#include <chrono>
#include <thread>

#include "base/window_labels.h"
#include "framework/main_thread.h"

namespace plavo_lib::windows {
namespace {

// One screen for the whole process. Never destroyed (a plain mutex has nothing to tear down), so
// a worker still waiting when the process ends waits on a valid lock.
std::mutex& screen() {
  static std::mutex turn;
  return turn;
}

}  // namespace

ScreenTurn ScreenTurn::take() {
  if (framework::on_main_thread()) return ScreenTurn(std::unique_lock<std::mutex>());
  return ScreenTurn(std::unique_lock<std::mutex>(screen()));
}

void ScreenTurn::end() {
  if (held_.owns_lock()) held_.unlock();
}

ScreenTurn hide_for_capture(framework::App& app) {
  ScreenTurn turn = ScreenTurn::take();
  bool hidden = false;
  for (auto label : {labels::kEditor, labels::kThumbnail}) {
    auto w = app.get_window(label);
    if (!w) continue;
    auto visible = w->is_visible();
    if (visible && *visible && w->hide()) hidden = true;
  }
  if (hidden) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return turn;
}

}  // namespace plavo_lib::windows
