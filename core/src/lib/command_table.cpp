#include "lib/command_table.h"

#include <vector>

namespace plavo_lib {

using commands::Key;
using commands::Runs;
using commands::row;

std::span<const commands::Row> command_table() {
  // One row per command whose body exists, e.g.
  //   row<shot_png>("shot_png", Runs::main, Key<std::uint32_t>{"id"}, commands::StateHandle<shots::Shots>{"shots"}),
  static const std::vector<commands::Row> rows = {};
  return rows;
}

bool invoke_dispatch(framework::Invoke& call) { return commands::dispatch(command_table(), call); }

}  // namespace plavo_lib
