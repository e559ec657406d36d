#include "base/allocator.h"

#include <malloc.h>

namespace plavo_lib {

void bound_allocator() {
  // Not a fixed mmap threshold as well: mapping and unmapping every frame made a full-screen
  // save twice as slow (page faults and TLB shootdowns across the encoder's threads).
  mallopt(M_ARENA_MAX, 2);
}

void return_freed_memory() { malloc_trim(0); }

}  // namespace plavo_lib
