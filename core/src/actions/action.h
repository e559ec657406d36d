#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace plavo_lib::actions {

// The order is fixed: the tray menu and the shortcuts address actions by index, and the first
// seven each have one accelerator in the settings' hotkeys.
enum class Action : std::size_t {
  CaptureFullscreen,
  CaptureArea,
  CaptureRepeatArea,
  CaptureAnyWindow,
  CaptureActiveWindow,
  RecognizeText,
  ShowApp,
  LoadClipboard,
  OpenFile,
  Settings,
};

inline constexpr std::size_t kActionCount = 10;
inline constexpr std::size_t kShortcutActionCount = 7;

inline constexpr std::array<std::string_view, kActionCount> kActionIds = {
    "capture-fullscreen", "capture-area",  "capture-repeat-area", "capture-any-window",
    "capture-active-window", "recognize-text", "show-app", "load-clipboard", "open-file", "settings"};

constexpr std::string_view action_id(Action action) { return kActionIds[static_cast<std::size_t>(action)]; }
constexpr Action action_at(std::size_t index) { return static_cast<Action>(index); }

// The action whose id is exactly `text`; case and blanks count.
std::optional<Action> parse_action_id(std::string_view text);

// Capture actions run on a thread of their own; "show-app" and "settings" on the caller's.
constexpr bool runs_on_own_thread(Action action) {
  return action != Action::ShowApp && action != Action::Settings;
}

}  // namespace plavo_lib::actions
