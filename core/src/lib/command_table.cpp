#include "lib/command_table.h"

#include <memory>
#include <optional>
#include <vector>

#include "commands/records.h"
#include "shots/shots.h"

namespace plavo_lib {

using commands::Key;
using commands::StateHandle;
using commands::Runs;
using commands::row;

namespace {

std::optional<settings::ShotInfo> shot_info(std::uint32_t id, std::shared_ptr<shots::Shots> shots) {
  return shots->shot_info(id);
}

}  // namespace

std::span<const commands::Row> command_table() {
  // One row per command whose body exists.
  static const std::vector<commands::Row> rows = {
      row<shot_info>("shot_info", Runs::main, Key<std::uint32_t>{"id"}, StateHandle<shots::Shots>{"shots"}),
  };
  return rows;
}

bool invoke_dispatch(framework::Invoke& call) { return commands::dispatch(command_table(), call); }

}  // namespace plavo_lib
