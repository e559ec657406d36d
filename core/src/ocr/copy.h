#pragma once

#include <functional>
#include <string>

#include "capture/image.h"
#include "base/expected.h"
#include "ocr/ocr_error.h"
#include "ocr/recognition.h"

namespace plavo_lib::settings {
class Store;
}

namespace plavo_lib::ocr {

// Where a recognised text goes. Each is called on the recognising thread.
struct CopySteps {
  std::function<bool()> remove_line_breaks;  // read afresh on every run
  std::function<void(const std::string& text)> copy_text;  // failures are the callee's to log
  std::function<void(const std::string& title, const std::string& body)> notify;
};

// The settings store (which must outlive the steps), the system clipboard and the desktop
// notifications.
CopySteps desktop_copy_steps(const settings::Store& store);

// Copies the text of a recognition and announces it: QR contents win over the lines; nothing
// found is announced as "Kein Text erkannt" and copies nothing.
void copy_recognition(const Recognition& recognition, const CopySteps& steps);

// recognize_image, then copy_recognition; a failed recognition copies and announces nothing.
expected<void, OcrError> recognize_and_copy(const CopySteps& steps, const capture::Image& image);

}  // namespace plavo_lib::ocr
