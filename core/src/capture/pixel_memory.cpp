#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "capture/image.h"

namespace plavo_lib::capture {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Under AddressSanitizer every block comes from malloc, which it watches for overruns.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif

std::size_t mapped_size(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* allocate_pixels(std::size_t bytes) {
  if (!kMapLargeBlocks || bytes < kHugePage) {
    if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
    throw std::bad_alloc();
  }
  // Mapped a huge page larger, then cut to a boundary: the kernel backs only aligned ranges.
  const std::size_t size = mapped_size(bytes);
  void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<char*>(mapped);
  auto* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) / kHugePage * kHugePage);
  if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
  const std::size_t after = static_cast<std::size_t>(start + size + kHugePage - (aligned + size));
  if (after > 0) munmap(aligned + size, after);
  madvise(aligned, size, MADV_HUGEPAGE);  // a hint: without huge pages the block still works
  return aligned;
}

void release_pixels(void* block, std::size_t bytes) noexcept {
  if (!kMapLargeBlocks || bytes < kHugePage) return std::free(block);
  munmap(block, mapped_size(bytes));
}

}  // namespace plavo_lib::capture
