#pragma once

#include <cstdint>
#include <string_view>

namespace plavo_lib::clipboard {

// Whether an image writer of the clipboard (named as gdk-pixbuf names them: "png", "jpeg",
// "ico", ...) can write an image of this size, so that offering its types promises nothing
// the clipboard cannot deliver.
bool writer_takes_size(std::string_view writer, std::uint32_t width, std::uint32_t height);

}  // namespace plavo_lib::clipboard
