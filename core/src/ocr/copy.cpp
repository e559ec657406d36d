/*
 * Takes the text found in an image to the clipboard. recognize_and_copy passes a successful
 * recognition to copy_recognition, which chooses the text, copies it and then notifies through the
 * callbacks in CopySteps.
 */
#include "ocr/copy.h"

#include "ocr/join.h"
#include "ocr/recognize.h"

namespace plavo_lib::ocr {

void copy_recognition(const Recognition& recognition, const CopySteps& steps) {
  const bool remove_line_breaks = steps.remove_line_breaks();
  const bool from_codes = !recognition.codes.empty();
  // Codes keep their line breaks whatever the setting says, since joining without breaks would
  // also trim them and drop hyphens.
  const std::string text = from_codes ? join_ocr_lines(recognition.codes, false)
                                      : join_ocr_lines(recognition.lines, remove_line_breaks);
  // Tested after joining, so a single empty line counts as nothing found.
  if (text.empty()) {
    steps.notify("Kein Text erkannt", "Im gewählten Bereich wurde kein Text gefunden.");
    return;
  }
  steps.copy_text(text);
  steps.notify(from_codes ? "QR-Code kopiert" : "Text kopiert", ocr_preview(text));
}

expected<void, OcrError> recognize_and_copy(const CopySteps& steps, const capture::Image& image) {
  auto recognition = recognize_image(image);
  if (!recognition) return unexpected(std::move(recognition).error());
  copy_recognition(*recognition, steps);
  return {};
}

}  // namespace plavo_lib::ocr
