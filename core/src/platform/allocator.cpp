#include "platform/allocator.h"

#include <malloc.h>

namespace plavo_lib::platform {

void bound_allocator() {
  mallopt(M_ARENA_MAX, 2);
  // A fixed threshold also stops the allocator from raising it after the first freed frame.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

void return_freed_memory() { malloc_trim(0); }

}  // namespace plavo_lib::platform
