#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/image_open.h"
#include "clipboard/clipboard_component.h"

// Reading images from and writing images and text to the clipboard. Writes never fail
// towards their callers: a failure is a Warn record under plavo_lib::clipboard::win.
namespace plavo_lib::clipboard {

// The clipboard's image, decoded, with its PNG; nothing (silently) when there is none or it
// cannot be read. Offered PNG bytes that show the decoded pixels are kept as they came; pixels
// of another type are encoded once.
std::optional<capture::OpenedImage> read_clipboard_image(ClipboardComponent& component);
std::optional<capture::OpenedImage> read_clipboard_image();

// Puts an encoded image (any format decode_image reads) on the clipboard.
void copy_image_to_clipboard(ClipboardComponent& component, std::span<const std::uint8_t> encoded);
void copy_image_to_clipboard(std::span<const std::uint8_t> encoded);

// Puts an image on the clipboard together with its PNG encoding, which pastes as it is.
void copy_png_to_clipboard(ClipboardComponent& component, capture::Image image, std::vector<std::uint8_t> png);
void copy_png_to_clipboard(capture::Image image, std::vector<std::uint8_t> png);

// Puts a text on the clipboard, the empty text included.
void copy_text_to_clipboard(ClipboardComponent& component, std::string_view text);
void copy_text_to_clipboard(std::string_view text);

// Logs "Zwischenablage: {error}" at Warn level for a failed write; a success logs nothing.
void log_clipboard_error(const std::expected<void, std::string>& result);

}  // namespace plavo_lib::clipboard
