#pragma once

#include <string>
#include <vector>

#include "capture/image.h"
#include "lib/expected.h"

namespace plavo_lib::ocr {

// The names of the recognition languages whose data is installed ("eng", "deu", ...).
std::vector<std::string> installed_ocr_languages();

// The text lines the engine recognises in an RGBA image, in its reading order, with the
// given languages (at least one, all installed). Fails with the engine's message.
expected<std::vector<std::string>, std::string> recognize_text_lines(const capture::RgbaImage& image,
                                                                     const std::vector<std::string>& languages);

}  // namespace plavo_lib::ocr
