#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/wire_records.h"

namespace plavo_lib::actions {

// An open selection: one overlay per display in capture order, and in window mode the windows
// that can be picked, front-most first, in the same logical desktop coordinates.
struct ActiveSelection {
  std::vector<settings::Overlay> overlays;
  std::vector<settings::WindowEntry> windows;
  settings::SelectionMode mode = settings::SelectionMode::Area;
};

// The overlay of `selection` under the window label, or null.
const settings::Overlay* find_overlay(const ActiveSelection& selection, std::string_view label);

// The last area taken through a selection, relative to its display's top-left corner.
struct LastArea {
  std::uint32_t display_id = 0;
  settings::Rect rect;
  bool operator==(const LastArea&) const = default;
};

// The selection state of the application. Its two parts have a lock each; every method takes
// one of them for a single step and none is held while another is taken.
class Session {
 public:
  // Tests and marks in one step: false while a selection is open or another start is running.
  bool try_mark_start();
  void clear_start_mark();

  // Records the open selection; the number tells it apart from later ones.
  std::uint64_t record(ActiveSelection selection);
  bool is_active(std::uint64_t serial) const;
  // Takes the open selection out, leaving none; only the one recorded under `serial`.
  std::optional<ActiveSelection> take_if(std::uint64_t serial);
  std::optional<ActiveSelection> take();

  // What `read` gives for the open selection, computed under the lock; none when nothing is open.
  template <typename F>
  auto inspect(F&& read) const -> std::optional<decltype(read(std::declval<const ActiveSelection&>()))> {
    std::lock_guard lock(active_lock_);
    if (!active_) return std::nullopt;
    return read(*active_);
  }

  std::optional<LastArea> last_area() const;
  void set_last_area(LastArea area);

 private:
  mutable std::mutex active_lock_;
  std::optional<ActiveSelection> active_;
  std::uint64_t serial_ = 0;
  bool starting_ = false;

  mutable std::mutex last_area_lock_;
  std::optional<LastArea> last_area_;
};

}  // namespace plavo_lib::actions
