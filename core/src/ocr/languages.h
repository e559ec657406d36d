#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plavo_lib::ocr {

// The locale variables that name the user's languages.
struct LocaleEnv {
  std::string language;     // LANGUAGE, a colon-separated priority list
  std::string lc_all;       // LC_ALL
  std::string lc_messages;  // LC_MESSAGES
  std::string lang;         // LANG
};

LocaleEnv locale_env_from_process();

// The recognition languages (Tesseract names such as "deu") for the user's locale: those of
// its languages that are installed, in the locale's order, else English when installed.
// Empty when none of them is installed.
std::vector<std::string> choose_ocr_languages(const LocaleEnv& env, const std::vector<std::string>& installed);

// The Tesseract name of one locale name ("de_DE.UTF-8" gives "deu"); empty for "C", "POSIX"
// and languages without a known name.
std::string ocr_language_of_locale(std::string_view locale);

}  // namespace plavo_lib::ocr
