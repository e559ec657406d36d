#pragma once

#include <string>
#include <vector>

#include "capture/image.h"
#include "base/expected.h"

namespace plavo_lib::ocr {

// Caps the engine's worker threads; to be called before the engine's library is loaded and,
// for the program, before any thread starts (it sets an environment variable once).
void limit_engine_threads();

// The names of the recognition languages whose data is installed ("eng", "deu", ...).
std::vector<std::string> installed_ocr_languages();

// Loads the models of `languages` into the one kept engine, so that the next recognition with
// them starts at once. Fails with the engine's message.
expected<void, std::string> warm_text_engine(const std::vector<std::string>& languages);

// The text lines the engine recognises in an RGBA image, in its reading order, with the
// given languages (at least one, all installed). The kept engine is used, one recognition at a
// time, and initialised again only when the languages differ from its own. Fails with the
// engine's message.
expected<std::vector<std::string>, std::string> recognize_text_lines(const capture::RgbaImage& image,
                                                                     const std::vector<std::string>& languages);

}  // namespace plavo_lib::ocr
