/*
 * Holds the open selection, the mark of a running start and the last area. A start is marked first
 * and its selection recorded under a new serial; taking it out makes room for the next.
 */
#include "actions/selection_session.h"

#include <algorithm>

namespace plavo_lib::actions {

const settings::Overlay* find_overlay(const ActiveSelection& selection, std::string_view label) {
  auto it = std::ranges::find(selection.overlays, label, &settings::Overlay::label);
  // Points into the selection's own vector, so it is valid only while that selection lives
  // unchanged.
  return it == selection.overlays.end() ? nullptr : &*it;
}

bool Session::try_mark_start() {
  std::lock_guard lock(active_lock_);
  if (active_ || starting_) return false;
  starting_ = true;
  return true;
}

void Session::clear_start_mark() {
  std::lock_guard lock(active_lock_);
  // Recording does not clear the mark; while it stands, try_mark_start refuses even with nothing
  // open.
  starting_ = false;
}

std::uint64_t Session::record(ActiveSelection selection) {
  std::lock_guard lock(active_lock_);
  active_ = std::move(selection);
  return ++serial_;
}

bool Session::is_active(std::uint64_t serial) const {
  std::lock_guard lock(active_lock_);
  return active_ && serial_ == serial;
}

std::optional<ActiveSelection> Session::take_if(std::uint64_t serial) {
  std::lock_guard lock(active_lock_);
  // A late caller holding serial 1 gets nothing once selection 2 is recorded.
  if (!active_ || serial_ != serial) return std::nullopt;
  return std::exchange(active_, std::nullopt);
}

std::optional<ActiveSelection> Session::take() {
  std::lock_guard lock(active_lock_);
  return std::exchange(active_, std::nullopt);
}

std::optional<LastArea> Session::last_area() const {
  std::lock_guard lock(last_area_lock_);
  return last_area_;
}

void Session::set_last_area(LastArea area) {
  std::lock_guard lock(last_area_lock_);
  last_area_ = area;
}

}  // namespace plavo_lib::actions
