#include "platform/libnotify_notifier.h"

#include <libnotify/notify.h>

namespace plavo_lib::platform {

std::expected<void, std::string> LibnotifyNotifier::show(const std::string& title, const std::string& body) {
  std::scoped_lock guard(lock_);
  if (!notify_is_initted() && !notify_init("Plavo"))
    return std::unexpected(std::string("Benachrichtigungsdienst nicht verfügbar"));
  NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
  GError* error = nullptr;
  const gboolean shown = notify_notification_show(notification, &error);
  g_object_unref(notification);
  if (shown) return {};
  std::string text = error != nullptr ? error->message : "Benachrichtigung nicht angezeigt";
  if (error != nullptr) g_error_free(error);
  return std::unexpected(std::move(text));
}

}  // namespace plavo_lib::platform

namespace plavo_lib::output {

Notifier& desktop_notifier() {
  static platform::LibnotifyNotifier notifier;
  return notifier;
}

}  // namespace plavo_lib::output
