#pragma once

#include <span>

#include "commands/bridge.h"

namespace plavo_lib {

// The program's commands; a name missing here is answered as a command that does not exist.
std::span<const commands::Row> command_table();

// The handler of every command request of the pages: true when the name is in the table.
bool invoke_dispatch(framework::Invoke& call);

}  // namespace plavo_lib
