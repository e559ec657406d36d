#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plavo_lib::output {

// Shows desktop notifications; may be called from any thread.
class Notifier {
 public:
  virtual ~Notifier() = default;
  // Hands the notification on without waiting for the server: a slow server must not hold the
  // caller (a capture waiting here keeps its frames). `failed` gets the server's error text,
  // on another thread, when the notification could not be shown.
  virtual void show(std::string title, std::string body, std::function<void(const std::string&)> failed) = 0;
};

// The session's notification server (org.freedesktop.Notifications on the session bus).
Notifier& desktop_notifier();

// Shows a notification without waiting for it; a failure is only logged at Warn level under
// plavo_lib::output.
void notify(Notifier& notifier, std::string_view title, std::string_view body);
inline void notify(std::string_view title, std::string_view body) { notify(desktop_notifier(), title, body); }

}  // namespace plavo_lib::output
