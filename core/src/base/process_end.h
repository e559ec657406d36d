#pragma once

// The end of the program's process once its work is done or cut short: writes under way finish,
// what was logged reaches its sinks, and the process exits with `code` without waiting for the
// threads that still work (a notification waiting for its server, say) or running the static
// destructors they might still use.
namespace plavo_lib {

[[noreturn]] void end_process(int code);

}  // namespace plavo_lib
