#include "clipboard/image_types.h"

namespace plavo_lib::clipboard {

bool writer_takes_size(std::string_view writer, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return false;
  // An icon holds at most 256 pixels a side; JPEG at most 65500.
  if (writer == "ico") return width <= 256 && height <= 256;
  if (writer == "jpeg") return width <= 65500 && height <= 65500;
  return true;
}

}  // namespace plavo_lib::clipboard
