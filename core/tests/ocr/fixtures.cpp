/*
 * Makes the input images and the environment for the recognition tests. Text is drawn by an
 * ImageMagick process whose raw RGBA output is read straight into the image buffer. QR codes are
 * encoded by ZXing and painted pixel by pixel through the same rectangle fill that tests use to
 * damage them. Environment variables are changed for a scope and put back by the destructor.
 */
#include "fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace plavo_lib::ocr::test {

namespace {

// Makes the text one literal shell word. An apostrophe closes the quotes, adds an escaped one and
// opens them again: it's becomes 'it'\''s'.
std::string single_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

capture::RgbaImage render_text(const std::string& text, std::uint32_t width, std::uint32_t height, int point_size,
                               int x, int y) {
  const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                              " xc:white -font DejaVu-Sans -pointsize " + std::to_string(point_size) +
                              " -fill black -annotate +" + std::to_string(x) + "+" + std::to_string(y) + " " +
                              single_quoted(text) + " -depth 8 rgba:-";
  // Four bytes per pixel, matching the 8-bit RGBA that convert writes to its standard output.
  capture::RgbaImage image{width, height, capture::Pixels(std::size_t{width} * height * 4)};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("convert did not start");
  const std::size_t read = std::fread(image.pixels.data(), 1, image.pixels.size(), pipe);
  // pclose runs first in any case, so the process is reaped even when the read came up short. A
  // short read must fail, as the rest of the buffer would not hold drawn pixels.
  if (pclose(pipe) != 0 || read != image.pixels.size()) throw std::runtime_error("convert failed: " + command);
  return image;
}

void fill(capture::RgbaImage& image, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
          std::uint8_t grey) {
  // The rectangle is clipped at the right and bottom edges, so one reaching past the image writes
  // nothing outside the buffer.
  for (std::uint32_t row = y; row < y + height && row < image.height; ++row) {
    for (std::uint32_t column = x; column < x + width && column < image.width; ++column) {
      // Rows are stored without padding: in an image 260 wide, (10, 10) starts at byte (10 * 260 +
      // 10) * 4 = 10440.
      std::uint8_t* pixel = &image.pixels[(std::size_t{row} * image.width + column) * 4];
      pixel[0] = pixel[1] = pixel[2] = grey;
      pixel[3] = 255;
    }
  }
}

void draw_qr(capture::RgbaImage& image, const std::string& content, std::uint32_t x, std::uint32_t y,
             std::uint32_t size) {
  const auto side = static_cast<int>(size);
  const ZXing::BitMatrix matrix =
      ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(content, side, side);
  // The `side` bound keeps the drawing within the requested square even if the encoder returns a
  // larger matrix.
  for (int row = 0; row < matrix.height() && row < side; ++row) {
    for (int column = 0; column < matrix.width() && column < side; ++column) {
      // Light modules and the margin are painted too, so the square covers whatever was drawn
      // beneath it.
      fill(image, x + column, y + row, 1, 1, matrix.get(column, row) ? 0 : 255);
    }
  }
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  // The old value is copied before the change, since setenv may invalidate the pointer from
  // getenv. A variable set to an empty string stays distinct from one that was not set.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace plavo_lib::ocr::test
