#include "actions/worker.h"

#include "base/allocator.h"
#include "base/detached_thread.h"
#include "base/log.h"
#include "framework/main_thread.h"
#include "output/notify.h"

namespace plavo_lib::actions {

void run_worker_body(framework::App& app, const ActionBody& body) {
  auto result = body(app);
  if (!result && !framework::main_queue_open()) {
    // Cut short by the program's end: nobody is left to tell.
    log::target("plavo_lib::actions").info("Aufnahme beim Beenden abgebrochen: {}", result.error());
  } else if (!result) {
    log::target("plavo_lib::actions").error("{}", result.error());
    output::notify("Aufnahme fehlgeschlagen", result.error());
  }
  // The capture's frames are freed by now.
  return_freed_memory();
}

void start_worker(framework::App& app, ActionBody body) {
  if (!framework::main_queue_open()) {
    log::target("plavo_lib::actions").info("Aufnahme nicht begonnen: das Programm wird beendet");
    return;
  }
  // Without a thread the work cannot run; say so instead of ending the process.
  if (auto started = start_detached([&app, body = std::move(body)] { run_worker_body(app, body); }); !started)
    log::target("plavo_lib::actions").error("Aufnahme konnte nicht starten: {}", started.error());
}

}  // namespace plavo_lib::actions
