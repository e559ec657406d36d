#include "actions/worker.h"

#include "base/allocator.h"
#include "base/detached_thread.h"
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
  // Without a thread the work cannot run; say so instead of ending the process.
  if (auto started = start_detached([&app, body = std::move(body)] { run_worker_body(app, body); }); !started)
    log::target("plavo_lib::actions").error("Aufnahme konnte nicht starten: {}", started.error());
}

}  // namespace plavo_lib::actions
