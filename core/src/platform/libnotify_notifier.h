#pragma once

#include <memory>

#include "output/notify.h"

namespace plavo_lib::platform {

// Desktop notifications through libnotify. libnotify is not thread-safe, and the server's signals
// for a notification arrive after it was shown: every call runs on one thread of its own, whose
// loop receives those signals, and each notification lives until the server has closed it.
class LibnotifyNotifier final : public output::Notifier {
 public:
  LibnotifyNotifier();
  ~LibnotifyNotifier() override;
  LibnotifyNotifier(const LibnotifyNotifier&) = delete;
  LibnotifyNotifier& operator=(const LibnotifyNotifier&) = delete;

  // Queues it for the notification thread, which shows it and reports a failure there.
  void show(std::string title, std::string body, std::function<void(const std::string&)> failed) override;

 private:
  struct Thread;
  std::unique_ptr<Thread> thread_;
};

}  // namespace plavo_lib::platform
