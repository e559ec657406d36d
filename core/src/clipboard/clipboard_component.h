#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "capture/image.h"

namespace plavo_lib::clipboard {

// An image as the system clipboard hands it over: the offered image/png bytes as they came,
// or else RGBA8 pixels, rows from the top.
struct ClipboardImage {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  capture::Pixels rgba;
  std::vector<std::uint8_t> png;
};

// The system clipboard. Every error is a display text.
class ClipboardComponent {
 public:
  virtual ~ClipboardComponent() = default;
  virtual std::expected<ClipboardImage, std::string> get_image() = 0;
  // Offers the image with its PNG encoding, which is handed out as it is for image/png; the
  // other image types it offers are encoded from the pixels only when a program asks for one.
  virtual std::expected<void, std::string> set_image(capture::Image image, std::vector<std::uint8_t> png) = 0;
  virtual std::expected<void, std::string> set_text(std::string_view text) = 0;
};

// The desktop's CLIPBOARD selection; callable from any thread while the main loop runs.
ClipboardComponent& system_clipboard();

// Hands what Plavo owns on the clipboard to the desktop's clipboard manager, so that it stays
// available after Plavo quits. Called by the start-up code before it leaves the main loop.
void hand_over_on_exit();

}  // namespace plavo_lib::clipboard
