#include "actions/worker.h"

#include <system_error>
#include <thread>

#include "base/allocator.h"
#include "base/log.h"
#include "output/notify.h"

namespace plavo_lib::actions {

void run_worker_body(framework::App& app, const ActionBody& body) {
  auto result = body(app);
  if (!result) {
    log::target("plavo_lib::actions").error("{}", result.error());
    output::notify("Aufnahme fehlgeschlagen", result.error());
  }
  // The capture's frames are freed by now.
  return_freed_memory();
}

void start_worker(framework::App& app, ActionBody body) {
  try {
    std::thread([&app, body = std::move(body)] { run_worker_body(app, body); }).detach();
  } catch (const std::system_error& e) {
    // Without a thread the work cannot run; say so instead of ending the process.
    log::target("plavo_lib::actions").error("Aufnahme konnte nicht starten: {}", e.what());
  }
}

}  // namespace plavo_lib::actions
