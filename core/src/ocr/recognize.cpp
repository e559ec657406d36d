/*
 * Runs text recognition and then the QR search on one image, after checking that the pixel buffer
 * matches the stated size. The first step that fails ends the run with its message in an OcrError.
 */
#include "ocr/recognize.h"

#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "base/log.h"
#include "ocr/languages.h"
#include "ocr/qr.h"
#include "ocr/qr_detector.h"
#include "ocr/text_engine.h"

namespace plavo_lib::ocr {

expected<Recognition, OcrError> recognize_image(const capture::Image& image) {
  if (!image) return unexpected(OcrError{"Kein Bild übergeben"});
  // Later steps take signed 32-bit sizes, so the casts below need this limit.
  constexpr auto kMax = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
  if (image->width > kMax || image->height > kMax) {
    return unexpected(OcrError{fmt::format("Bildgröße {}×{} passt nicht in 32 Bit", image->width, image->height)});
  }
  const auto width = static_cast<std::int32_t>(image->width);
  const auto height = static_cast<std::int32_t>(image->height);
  // Computed in 64 bits: with both sides below 2^31, the product times 4 still fits.
  const std::uint64_t expected_bytes = std::uint64_t{image->width} * image->height * 4;
  if (image->pixels.size() != expected_bytes) {
    return unexpected(
        OcrError{fmt::format("Die Bilddaten haben {} Bytes statt {}", image->pixels.size(), expected_bytes)});
  }

  const std::vector<std::string> languages = choose_ocr_languages(locale_env_from_process(), installed_ocr_languages());
  if (languages.empty()) return unexpected(OcrError{"Keine Sprache für die Texterkennung installiert"});

  Recognition recognition;
  // An empty image is a success without lines or codes, but only after the language check, so a
  // missing language is reported even here.
  if (width == 0 || height == 0) return recognition;
  auto lines = recognize_text_lines(*image, languages);
  if (!lines) return unexpected(OcrError{lines.error()});
  recognition.lines = std::move(*lines);
  recognition.codes = decode_qr_grids(find_qr_grids(prepare_qr_image(width, height, image->pixels)));
  return recognition;
}

void warm_recognition() {
  // Chooses languages just as recognize_image does, so that the engine is prepared for the same
  // list.
  const std::vector<std::string> languages = choose_ocr_languages(locale_env_from_process(), installed_ocr_languages());
  if (languages.empty()) return;
  if (auto warmed = warm_text_engine(languages); !warmed)
    log::target("plavo_lib::ocr").warn("Texterkennung nicht vorbereitet: {}", warmed.error());
}

}  // namespace plavo_lib::ocr
