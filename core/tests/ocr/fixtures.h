#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/image.h"

namespace plavo_lib::ocr::test {

// A white image with black DejaVu Sans text drawn by ImageMagick; "\n" starts a new line.
capture::RgbaImage render_text(const std::string& text, std::uint32_t width, std::uint32_t height,
                               int point_size = 40, int x = 10, int y = 60);

// Draws a QR code of `content` as a black-on-white square of `size` pixels at (x, y).
void draw_qr(capture::RgbaImage& image, const std::string& content, std::uint32_t x, std::uint32_t y,
             std::uint32_t size);

// Paints a filled rectangle of one grey value.
void fill(capture::RgbaImage& image, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
          std::uint8_t grey);

inline capture::Image share(capture::RgbaImage image) {
  return std::make_shared<const capture::RgbaImage>(std::move(image));
}

// Sets (or, given nothing, removes) an environment variable and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace plavo_lib::ocr::test
