/*
 * Moves images and text between the program and a ClipboardComponent. The overloads that take a
 * component do the work, and those without one pass system_clipboard(). Reading prefers offered
 * PNG bytes over raw pixels and ends in an empty result on failure. Writing an encoded image
 * decodes it, finds or makes its PNG and hands both to copy_png_to_clipboard; failures end in the
 * log.
 */
#include "clipboard/clipboard.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "capture/image_open.h"
#include "capture/image_ops.h"
#include "base/log.h"

namespace plavo_lib::clipboard {
namespace {

spdlog::logger& logger() { return log::target("plavo_lib::clipboard::win"); }

}  // namespace

std::optional<capture::OpenedImage> read_clipboard_image(ClipboardComponent& component) {
  auto got = component.get_image();
  if (!got) return std::nullopt;
  // Offered bytes may be anything a program put there; they count only when they decode.
  if (!got->png.empty()) {
    // Once PNG bytes are offered they decide the result: if they do not decode, the raw pixels are
    // not tried.
    auto opened = capture::open_encoded(std::move(got->png), capture::PngFor::Saving);
    if (!opened) return std::nullopt;
    return std::move(*opened);
  }
  constexpr std::uint64_t kMaxSide = std::numeric_limits<std::uint32_t>::max();
  if (got->width > kMaxSide || got->height > kMaxSide) return std::nullopt;
  // Both sides fit in 32 bits, so width * height fits in 64; only the final * 4 can overflow.
  const std::uint64_t pixels = got->width * got->height;
  // The overflow test must come before pixels * 4 is computed. A 2x2 image needs 16 bytes; a
  // shorter buffer is refused.
  if (pixels > std::numeric_limits<std::uint64_t>::max() / 4 || got->rgba.size() < pixels * 4) return std::nullopt;
  // Cuts surplus bytes, so that the buffer matches the image's size exactly.
  got->rgba.resize(static_cast<std::size_t>(pixels * 4));
  auto image = capture::make_image(static_cast<std::uint32_t>(got->width), static_cast<std::uint32_t>(got->height),
                                   std::move(got->rgba));
  // Encoded before the image is moved into the result.
  auto png = capture::encode_image(image, false);
  if (!png) return std::nullopt;
  return capture::OpenedImage{std::move(image), std::move(*png)};
}

std::optional<capture::OpenedImage> read_clipboard_image() { return read_clipboard_image(system_clipboard()); }

void copy_image_to_clipboard(ClipboardComponent& component, std::span<const std::uint8_t> encoded) {
  // Needed for PNG input too: set_image takes the pixels as well, and unreadable bytes must not
  // replace what the clipboard holds.
  auto image = capture::decode_image(encoded);
  if (!image) {
    logger().warn("Zwischenablage: Bild nicht lesbar");
    return;
  }
  // PNG bytes are offered as they came; another format is encoded once here, not per paste.
  constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> png;
  // The length is tested first, because std::equal reads as many input bytes as the signature has.
  if (encoded.size() > sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature), encoded.begin())) {
    png.assign(encoded.begin(), encoded.end());
  } else {
    auto made = capture::encode_image(*image, false);
    if (!made) {
      log_clipboard_error(std::unexpected(capture::image_error_to_string(made.error())));
      // Returning here leaves the clipboard's present content in place.
      return;
    }
    png = std::move(*made);
  }
  copy_png_to_clipboard(component, std::move(*image), std::move(png));
}

void copy_png_to_clipboard(ClipboardComponent& component, capture::Image image, std::vector<std::uint8_t> png) {
  log_clipboard_error(component.set_image(std::move(image), std::move(png)));
}

void copy_png_to_clipboard(capture::Image image, std::vector<std::uint8_t> png) {
  copy_png_to_clipboard(system_clipboard(), std::move(image), std::move(png));
}

void copy_image_to_clipboard(std::span<const std::uint8_t> encoded) {
  copy_image_to_clipboard(system_clipboard(), encoded);
}

void copy_text_to_clipboard(ClipboardComponent& component, std::string_view text) {
  log_clipboard_error(component.set_text(text));
}

void copy_text_to_clipboard(std::string_view text) { copy_text_to_clipboard(system_clipboard(), text); }

// Takes the result of a write directly, so that callers need no check of their own.
void log_clipboard_error(const std::expected<void, std::string>& result) {
  if (!result) logger().warn("Zwischenablage: {}", result.error());
}

}  // namespace plavo_lib::clipboard
