#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace plavo_lib::output {

// Shows desktop notifications; may be called from any thread.
class Notifier {
 public:
  virtual ~Notifier() = default;
  // Gives the notification server's error text when the notification could not be shown.
  virtual std::expected<void, std::string> show(const std::string& title, const std::string& body) = 0;
};

// The session's notification server (org.freedesktop.Notifications on the session bus).
Notifier& desktop_notifier();

// Shows a notification; a failure is only logged at Warn level under plavo_lib::output.
void notify(Notifier& notifier, std::string_view title, std::string_view body);
inline void notify(std::string_view title, std::string_view body) { notify(desktop_notifier(), title, body); }

}  // namespace plavo_lib::output
