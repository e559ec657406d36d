#include "base/process_end.h"

#include <unistd.h>

#include <chrono>

#include "base/log.h"
#include "base/whole_writes.h"

namespace plavo_lib {

void end_process(int code) {
  using namespace std::chrono_literals;
  // A write takes as long as its disk; a file left half written is worse than a late end.
  if (!stop_writes(10s)) log::target("plavo_lib").info("Beendet, bevor alle Dateien geschrieben waren");
  log::flush();
  _exit(code);
}

}  // namespace plavo_lib
