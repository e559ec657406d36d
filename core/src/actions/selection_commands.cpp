/*
 * Answers an overlay window from the open selection: what it has to show, and whether it takes the
 * focus once it is up. Both functions find the overlay by the window's label inside
 * Session::inspect, so the pointer into the selection is used only under its lock.
 */
#include "actions/selection.h"
#include "capture/capture.h"
#include "framework/app.h"
#include "framework/window.h"

namespace plavo_lib::actions {

std::optional<settings::OverlayInfo> overlay_info(const framework::Window& window, framework::App& app) {
  auto session = app.state<Session>();
  if (!session) return std::nullopt;
  auto info = session->inspect([&](const ActiveSelection& s) -> std::optional<settings::OverlayInfo> {
    const settings::Overlay* overlay = find_overlay(s, window.label());
    if (!overlay) return std::nullopt;
    return settings::OverlayInfo{
        .mode = s.mode,
        .display = *overlay,
        .windows = capture::windows_in_area(s.windows, overlay->frame, {overlay->frame.x, overlay->frame.y}),
    };
  });
  // Two layers of optional become one: the outer is empty when no selection is open, the inner
  // when the label is unknown.
  return info ? *info : std::nullopt;
}

expected<void, std::string> overlay_ready(framework::Window& window, framework::App& app) {
  if (auto shown = window.show(); !shown) return unexpected(shown.error());
  const capture::LogicalPoint pointer = capture::cursor_position();
  auto session = app.state<Session>();
  if (!session) return {};
  auto inside = session->inspect([&](const ActiveSelection& s) {
    const settings::Overlay* overlay = find_overlay(s, window.label());
    if (!overlay) return false;
    const settings::Rect& f = overlay->frame;
    // Right and bottom edges are excluded: with x 0 and width 1920, a pointer at 1920 belongs to
    // the neighbouring display, so only one overlay claims it.
    return f.x <= pointer.x && pointer.x < f.x + f.width && f.y <= pointer.y && pointer.y < f.y + f.height;
  });
  if (inside.value_or(false)) {
    if (auto focused = window.set_focus(); !focused) return unexpected(focused.error());
  }
  return {};
}

}  // namespace plavo_lib::actions
