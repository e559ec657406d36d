#include "base/detached_thread.h"

#include <system_error>
#include <thread>

namespace plavo_lib {

expected<void, std::string> start_detached(std::function<void()> work) {
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error& e) {
    return unexpected(std::string(e.what()));
  }
  return {};
}

}  // namespace plavo_lib
