#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "framework/native_layer.h"

// An overlay window's backdrop: the frozen picture it draws natively under its transparent page,
// so that showing the window does not wait for the web engine's first paint, under black of
// `shade_alpha` / 255 but for the area the page asks to leave clear. What follows the pointer over
// it (that area, its outline, guide lines, labels, the magnifier) the page posts to the window's
// channel, and the window draws it too: a motion then repaints the strips it changed, not a
// picture of the whole page.
namespace plavo_lib::overlay {

// cairo's ARGB32 pixels (premultiplied words in the machine's byte order, rows of width * 4
// bytes), in device pixels of the window.
struct Backdrop {
  std::uint32_t width = 0, height = 0;
  std::shared_ptr<const std::uint8_t> pixels;
  std::uint8_t shade_alpha = 0;
};

// The page channel the overlay's page posts its marks to.
inline constexpr const char* kBackdropChannel = "plavoBackdrop";

// The layer that draws `backdrop` and the marks its page posts.
framework::NativeLayerMaker backdrop_layer(Backdrop backdrop);

}  // namespace plavo_lib::overlay
