#pragma once

// Puts the indicator library's own request for the session bus connection last, as a busy
// machine's thread pool may: the library asks for the bus twice when an indicator is made, once
// for its watch of the watcher's name and once for the connection it keeps, and both answers come
// back from worker threads in either order.

#include <gio/gio.h>

#include <string>
#include <vector>

namespace plavo_test {

class LateIndicatorBus {
 public:
  // From now on, the answers to the library's own requests are held.
  LateIndicatorBus();
  // Hands over what is still held.
  ~LateIndicatorBus();
  LateIndicatorBus(const LateIndicatorBus&) = delete;
  LateIndicatorBus& operator=(const LateIndicatorBus&) = delete;

  // Requests made from now on are answered at once again.
  void stop_holding();
  // Hands the held answers to the library.
  void release();
  std::size_t held() const;
  // Whether the library asked for a watcher proxy before it had its connection (GLib's critical).
  bool asked_for_proxy_without_bus() const;

 private:
  unsigned log_handler_;
  std::vector<std::string> criticals_;
};

}  // namespace plavo_test
