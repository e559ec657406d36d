#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

// The system's global-shortcut component as the shortcut registration sees it. It parses the
// accelerator texts and owns the registrations; all calls and key events are on the main thread.
namespace plavo_lib::hotkeys {

enum class KeyEvent { Pressed, Released };

using ShortcutHandler = std::function<void(KeyEvent)>;

class ShortcutBackend {
 public:
  virtual ~ShortcutBackend() = default;
  // Registers a system-wide shortcut; the handler hears each press and release of it. The error is
  // a German message: the text does not parse, the combination is taken, the system refuses it.
  virtual std::expected<void, std::string> register_shortcut(std::string_view accelerator,
                                                             ShortcutHandler handler) = 0;
  // Releases every shortcut registered here; they are forgotten even when the system reports an error.
  virtual std::expected<void, std::string> unregister_all() = 0;
};

}  // namespace plavo_lib::hotkeys
