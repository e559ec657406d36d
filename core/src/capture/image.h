#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace plavo_lib::capture {

// Memory of at least `bytes`, and its release. Large blocks are mapped on their own and asked to
// be backed by huge pages, so a 4K frame costs a handful of page faults instead of eight
// thousand, and goes back to the system as soon as it is freed.
void* allocate_pixels(std::size_t bytes);
void release_pixels(void* block, std::size_t bytes) noexcept;

// An allocator that leaves the elements of a sized buffer unset: whoever makes an image writes
// every byte, and zeroing a frame first cost as much as converting it.
template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(allocate_pixels(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { release_pixels(block, n * sizeof(T)); }
  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

using Pixels = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

// An RGBA8 bitmap: four bytes per pixel (red, green, blue, alpha), rows from the top, no gaps.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Pixels pixels;  // width * height * 4 bytes
};

// Images are shared and never changed once made; an operation that changes one returns a new one.
using Image = std::shared_ptr<const RgbaImage>;

inline Image make_image(std::uint32_t width, std::uint32_t height, Pixels pixels) {
  return std::make_shared<const RgbaImage>(RgbaImage{width, height, std::move(pixels)});
}

}  // namespace plavo_lib::capture
