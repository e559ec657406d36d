#pragma once

#include <mutex>

#include "framework/app.h"

// Captures and the windows they hide take turns with the screen. A capture holds its turn from
// hiding the editor and the thumbnail until its grab is done; a delivery shows its window in a
// turn of its own. So no capture hides while another is between its hide and its grab, and no
// window shown for an earlier capture lands in a later one's image.
namespace plavo_lib::windows {

class ScreenTurn {
 public:
  // Waits until no other worker holds the turn. The main thread takes none: the window calls of
  // a worker holding it wait for that thread.
  static ScreenTurn take();

  ScreenTurn(ScreenTurn&&) = default;
  ScreenTurn& operator=(ScreenTurn&&) = default;

  // Gives the turn back before the end of the scope.
  void end();

 private:
  explicit ScreenTurn(std::unique_lock<std::mutex> held) : held_(std::move(held)) {}
  std::unique_lock<std::mutex> held_;
};

// Hides the editor and the thumbnail where they are shown, with a pause of 200 ms when one was
// hidden, in a turn that the caller holds until its grab of the screen is done and ends before it
// delivers (the delivery's show takes a turn of its own).
[[nodiscard]] ScreenTurn hide_for_capture(framework::App& app);

}  // namespace plavo_lib::windows
