#include "platform/libnotify_notifier.h"

#include <libnotify/notify.h>

#include <expected>
#include <functional>
#include <string>
#include <thread>

namespace plavo_lib::platform {
namespace {

using Shown = std::expected<void, std::string>;

// On the notification thread.
Shown show_here(const std::string& title, const std::string& body) {
  if (!notify_is_initted() && !notify_init("Plavo")) return std::unexpected(std::string("Benachrichtigungsdienst nicht verfügbar"));
  NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
  GError* error = nullptr;
  if (notify_notification_show(notification, &error)) {
    // The reference is given up when the server reports the notification closed.
    g_signal_connect(notification, "closed", G_CALLBACK(+[](NotifyNotification* self, gpointer) { g_object_unref(self); }),
                     nullptr);
    return {};
  }
  g_object_unref(notification);
  std::string text = error != nullptr ? error->message : "Benachrichtigung nicht angezeigt";
  if (error != nullptr) g_error_free(error);
  return std::unexpected(std::move(text));
}

}  // namespace

struct LibnotifyNotifier::Thread {
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  std::thread runner{[this] {
    // libnotify's connection to the server, made on its first call, sends its signals to this
    // thread's own context.
    g_main_context_push_thread_default(context);
    g_main_loop_run(loop);
    g_main_context_pop_thread_default(context);
  }};

  ~Thread() {
    // Queued, so that it also ends a loop that has not started running yet.
    run([this] { g_main_loop_quit(loop); });
    runner.join();
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }

  void run(std::function<void()> work) {
    g_main_context_invoke_full(
        context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }
};

LibnotifyNotifier::LibnotifyNotifier() : thread_(std::make_unique<Thread>()) {}

LibnotifyNotifier::~LibnotifyNotifier() = default;

void LibnotifyNotifier::show(std::string title, std::string body, std::function<void(const std::string&)> failed) {
  thread_->run([title = std::move(title), body = std::move(body), failed = std::move(failed)] {
    if (auto shown = show_here(title, body); !shown) failed(shown.error());
  });
}

}  // namespace plavo_lib::platform

namespace plavo_lib::output {

Notifier& desktop_notifier() {
  static platform::LibnotifyNotifier notifier;
  return notifier;
}

}  // namespace plavo_lib::output
