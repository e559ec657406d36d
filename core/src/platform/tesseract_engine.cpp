// Tesseract, loaded when text is first recognised (its library and the libraries it pulls in
// stay out of the program's start-up) and kept initialised for the language set in use.
#include <dlfcn.h>
#include <tesseract/capi.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>

#include "base/library_symbol.h"
#include "base/log.h"
#include "json/utf8.h"
#include "ocr/text_engine.h"

namespace plavo_lib::ocr {

namespace {

// The engine's C interface, looked up in the library once.
struct Library {
  std::string error;  // why it is not there; empty when loaded
  decltype(&TessBaseAPICreate) create = nullptr;
  decltype(&TessBaseAPIDelete) destroy = nullptr;
  decltype(&TessBaseAPISetVariable) set_variable = nullptr;
  decltype(&TessBaseAPIInit3) init = nullptr;
  decltype(&TessBaseAPIGetAvailableLanguagesAsVector) available_languages = nullptr;
  decltype(&TessDeleteTextArray) delete_text_array = nullptr;
  decltype(&TessBaseAPISetImage) set_image = nullptr;
  decltype(&TessBaseAPIRecognize) recognize = nullptr;
  decltype(&TessBaseAPIGetIterator) iterator = nullptr;
  decltype(&TessResultIteratorGetUTF8Text) line_text = nullptr;
  decltype(&TessResultIteratorNext) next = nullptr;
  decltype(&TessResultIteratorDelete) delete_iterator = nullptr;
  decltype(&TessDeleteText) delete_text = nullptr;
  decltype(&TessBaseAPIClear) clear = nullptr;
};

Library load_library() {
  limit_engine_threads();
  Library lib;
  void* handle = dlopen("libtesseract.so.5", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    lib.error = std::string("Tesseract nicht ladbar: ") + (why ? why : "libtesseract.so.5");
    return lib;
  }
  look_up_symbol(handle, "TessBaseAPICreate", lib.create, lib.error);
  look_up_symbol(handle, "TessBaseAPIDelete", lib.destroy, lib.error);
  look_up_symbol(handle, "TessBaseAPISetVariable", lib.set_variable, lib.error);
  look_up_symbol(handle, "TessBaseAPIInit3", lib.init, lib.error);
  look_up_symbol(handle, "TessBaseAPIGetAvailableLanguagesAsVector", lib.available_languages, lib.error);
  look_up_symbol(handle, "TessDeleteTextArray", lib.delete_text_array, lib.error);
  look_up_symbol(handle, "TessBaseAPISetImage", lib.set_image, lib.error);
  look_up_symbol(handle, "TessBaseAPIRecognize", lib.recognize, lib.error);
  look_up_symbol(handle, "TessBaseAPIGetIterator", lib.iterator, lib.error);
  look_up_symbol(handle, "TessResultIteratorGetUTF8Text", lib.line_text, lib.error);
  look_up_symbol(handle, "TessResultIteratorNext", lib.next, lib.error);
  look_up_symbol(handle, "TessResultIteratorDelete", lib.delete_iterator, lib.error);
  look_up_symbol(handle, "TessDeleteText", lib.delete_text, lib.error);
  look_up_symbol(handle, "TessBaseAPIClear", lib.clear, lib.error);
  if (lib.error.empty()) {
    // Diagnostics go to standard error unless told otherwise; failures come back as return
    // codes, so the chatter is sent nowhere. The setting is global to the library.
    TessBaseAPI* api = lib.create();
    lib.set_variable(api, "debug_file", "/dev/null");
    lib.destroy(api);
  }
  return lib;
}

const Library& library() {
  static const Library lib = load_library();
  return lib;
}

std::string join_languages(const std::vector<std::string>& languages) {
  std::string joined;
  for (const std::string& language : languages) {
    if (!joined.empty()) joined += '+';
    joined += language;
  }
  return joined;
}

// One engine for the whole program, initialised for one language set at a time and used by one
// recognition at a time; a new language set initialises it again.
class WarmEngine {
 public:
  // With the lock held: the engine for `joined`, initialised when it was not.
  expected<TessBaseAPI*, std::string> for_languages(const Library& lib, const std::string& joined) {
    if (api_ != nullptr && languages_ == joined) return api_;
    if (api_ == nullptr) api_ = lib.create();
    languages_.clear();
    if (lib.init(api_, nullptr, joined.c_str()) != 0)
      return unexpected(std::string("Die Sprachdaten \"") + joined + "\" konnten nicht geladen werden");
    languages_ = joined;
    log::target("plavo_lib::ocr").info("Texterkennung bereit für {}", joined);
    return api_;
  }
  std::mutex lock;

 private:
  TessBaseAPI* api_ = nullptr;
  std::string languages_;
};

WarmEngine& engine() {
  // Never destroyed: a recognition may still run on a worker while the process ends.
  static WarmEngine* warm = new WarmEngine;
  return *warm;
}

// The kept engine initialised for `languages`, its lock taken into `held`.
expected<TessBaseAPI*, std::string> engine_for(const std::vector<std::string>& languages,
                                               std::unique_lock<std::mutex>& held) {
  const Library& lib = library();
  if (!lib.error.empty()) return unexpected(lib.error);
  WarmEngine& warm = engine();
  held = std::unique_lock(warm.lock);
  return warm.for_languages(lib, join_languages(languages));
}

}  // namespace

void limit_engine_threads() {
  // The engine's OpenMP threads pay off on whole pages only; on a screen area they make the
  // recognition slower on a busy machine and would stay behind idle. The OpenMP runtime reads
  // the limit when it is loaded, which is with the engine's library.
  setenv("OMP_THREAD_LIMIT", "1", 0);
}

std::vector<std::string> installed_ocr_languages() {
  const Library& lib = library();
  if (!lib.error.empty()) return {};
  // A language name no data file can carry: initialisation fails before loading any model, yet
  // leaves the engine's data folder (TESSDATA_PREFIX or the built-in one) set for the listing.
  TessBaseAPI* api = lib.create();
  lib.init(api, nullptr, "/");
  std::vector<std::string> languages;
  if (char** names = lib.available_languages(api)) {
    for (char** name = names; *name != nullptr; ++name) languages.emplace_back(*name);
    lib.delete_text_array(names);
  }
  lib.destroy(api);
  return languages;
}

expected<void, std::string> warm_text_engine(const std::vector<std::string>& languages) {
  std::unique_lock<std::mutex> held;
  auto api = engine_for(languages, held);
  if (!api) return unexpected(api.error());
  return {};
}

expected<std::vector<std::string>, std::string> recognize_text_lines(const capture::RgbaImage& image,
                                                                     const std::vector<std::string>& languages) {
  const std::uint64_t row_bytes = std::uint64_t{image.width} * 4;
  if (row_bytes > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ||
      image.height > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
    return unexpected(std::string("Das Bild ist zu groß für die Texterkennung"));
  }
  std::unique_lock<std::mutex> held;
  auto api = engine_for(languages, held);
  if (!api) return unexpected(api.error());
  const Library& lib = library();
  lib.set_image(*api, image.pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height), 4,
                static_cast<int>(row_bytes));
  std::vector<std::string> lines;
  if (lib.recognize(*api, nullptr) != 0) {
    lib.clear(*api);
    return unexpected(std::string("Die Texterkennung ist gescheitert"));
  }
  if (TessResultIterator* it = lib.iterator(*api)) {
    do {
      char* text = lib.line_text(it, tesseract::RIL_TEXTLINE);
      if (text == nullptr) continue;
      std::string_view line(text);
      while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
      lines.push_back(json::utf8_lossy(line));
      lib.delete_text(text);
    } while (lib.next(it, tesseract::RIL_TEXTLINE));
    lib.delete_iterator(it);
  }
  // The image and the results go; the models stay for the next run.
  lib.clear(*api);
  return lines;
}

}  // namespace plavo_lib::ocr
