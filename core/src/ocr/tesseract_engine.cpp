#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include "ocr/text_engine.h"
#include "json/utf8.h"

namespace plavo_lib::ocr {

namespace {

// The engine writes its diagnostics to standard error unless told otherwise; failures are
// reported through return codes, so its chatter is sent nowhere. The setting is global, so it
// is written once, before any engine runs.
void silence_engine_output() {
  static std::once_flag once;
  std::call_once(once, [] {
    tesseract::TessBaseAPI api;
    api.SetVariable("debug_file", "/dev/null");
  });
}

std::string join_languages(const std::vector<std::string>& languages) {
  std::string joined;
  for (const std::string& language : languages) {
    if (!joined.empty()) joined += '+';
    joined += language;
  }
  return joined;
}

}  // namespace

std::vector<std::string> installed_ocr_languages() {
  silence_engine_output();
  // A language name no data file can carry: initialisation fails before loading any model, yet
  // leaves the engine's data folder (TESSDATA_PREFIX or the built-in one) set for the listing.
  tesseract::TessBaseAPI api;
  api.Init(nullptr, "/", tesseract::OEM_DEFAULT);
  std::vector<std::string> languages;
  api.GetAvailableLanguagesAsVector(&languages);
  return languages;
}

expected<std::vector<std::string>, std::string> recognize_text_lines(const capture::RgbaImage& image,
                                                                     const std::vector<std::string>& languages) {
  const std::uint64_t row_bytes = std::uint64_t{image.width} * 4;
  if (row_bytes > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ||
      image.height > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
    return unexpected(std::string("Das Bild ist zu groß für die Texterkennung"));
  }
  silence_engine_output();
  const std::string joined = join_languages(languages);
  tesseract::TessBaseAPI api;
  if (api.Init(nullptr, joined.c_str(), tesseract::OEM_DEFAULT) != 0) {
    return unexpected(std::string("Die Sprachdaten \"") + joined + "\" konnten nicht geladen werden");
  }
  api.SetImage(image.pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height), 4,
               static_cast<int>(row_bytes));
  if (api.Recognize(nullptr) != 0) return unexpected(std::string("Die Texterkennung ist gescheitert"));

  std::vector<std::string> lines;
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (!it) return lines;
  do {
    if (it->Empty(tesseract::RIL_TEXTLINE)) continue;
    std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
    if (!text) continue;
    std::string_view line(text.get());
    while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    lines.push_back(json::utf8_lossy(line));
  } while (it->Next(tesseract::RIL_TEXTLINE));
  return lines;
}

}  // namespace plavo_lib::ocr
