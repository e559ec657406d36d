#pragma once

#include <chrono>

// Files that must be whole or absent: a write holds a `WholeWrite` from the file's creation to
// its last step, and a process that ends while other threads still work lets those writes finish
// before it goes, while no new one begins.
namespace plavo_lib {

class WholeWrite {
 public:
  // Waits for ever once the writes were stopped: the process is ending.
  WholeWrite();
  ~WholeWrite();
  WholeWrite(const WholeWrite&) = delete;
  WholeWrite& operator=(const WholeWrite&) = delete;
};

// Lets no write begin from now on and waits up to `limit` for those under way; gives whether
// they all ended.
bool stop_writes(std::chrono::milliseconds limit);

}  // namespace plavo_lib
