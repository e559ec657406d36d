#include "lib/run.h"

#include "framework/log.h"

namespace plavo_lib {

int run(int, char**) {
  log::init_stdout();
  log::target("plavo_lib").info("Plavo gestartet");
  return 0;
}

}  // namespace plavo_lib
