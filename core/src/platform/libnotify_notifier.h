#pragma once

#include <mutex>

#include "output/notify.h"

namespace plavo_lib::platform {

// Desktop notifications through libnotify. Calls are serialised: libnotify's connection to
// the server is process-wide state.
class LibnotifyNotifier final : public output::Notifier {
 public:
  std::expected<void, std::string> show(const std::string& title, const std::string& body) override;

 private:
  std::mutex lock_;
};

}  // namespace plavo_lib::platform
