#include "base/allocator.h"

#include <malloc.h>

// Under AddressSanitizer the heap is the sanitizer's: the C library's allocator holds nothing to
// give back, and it is set up only by the first trim, which is not safe when several threads
// make that first call at once.
#if defined(__SANITIZE_ADDRESS__)
#define PLAVO_HEAP_IS_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAVO_HEAP_IS_SANITIZERS 1
#endif
#endif

namespace plavo_lib {

void bound_allocator() {
  // Not a fixed mmap threshold as well: mapping and unmapping every frame made a full-screen
  // save twice as slow (page faults and TLB shootdowns across the encoder's threads).
  mallopt(M_ARENA_MAX, 2);
}

void return_freed_memory() {
#ifndef PLAVO_HEAP_IS_SANITIZERS
  malloc_trim(0);
#endif
}

}  // namespace plavo_lib
