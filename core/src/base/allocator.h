#pragma once

// How the C library's allocator holds memory. Captures allocate frames of tens of MiB on
// threads that come and go; without these bounds the freed frames stay with the allocator.
namespace plavo_lib {

// Few arenas shared by all threads, so that freed frames gather where a trim finds them.
// Called at start-up before other threads exist.
void bound_allocator();

// Gives memory that is free inside the allocator back to the system; called when a capture
// has finished.
void return_freed_memory();

}  // namespace plavo_lib
