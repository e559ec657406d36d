#pragma once

#include "capture/image.h"
#include "base/expected.h"
#include "ocr/ocr_error.h"
#include "ocr/recognition.h"

namespace plavo_lib::ocr {

// Recognises the text lines of an image with the languages of the user's locale, then the QR
// codes in it. The QR search runs only when the text engine succeeded.
expected<Recognition, OcrError> recognize_image(const capture::Image& image);

// Prepares the text engine for the languages of the user's locale, off the path of the first
// recognition; a failure is only logged, and the first recognition then reports it.
void warm_recognition();

}  // namespace plavo_lib::ocr
