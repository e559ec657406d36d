/*
 * Finds a command's row by linear search and runs its body here or on the worker pool.
 */
#include "commands/bridge.h"

#include <algorithm>

namespace plavo_lib::commands {

bool dispatch(std::span<const Row> table, Invoke& call) {
  auto it = std::find_if(table.begin(), table.end(), [&](const Row& r) { return r.name == call.command; });
  if (it == table.end()) return false;
  if (it->runs == Runs::main) {
    it->run(call);
    return true;
  }
  if (call.app == nullptr) {
    call.responder.error(framework::missing_state_text("app", call.command));
    return true;
  }
  // `run` is copied out of the row and the call moves into the task, so the caller is left with a
  // moved-from `call`.
  call.app->workers().submit([run = it->run, task = std::move(call)]() mutable { run(task); });
  return true;
}

}  // namespace plavo_lib::commands
