/*
 * Turns the user's locale settings into the list of Tesseract languages to recognise with. The
 * environment is read into a LocaleEnv, whose names choose_ocr_languages puts in priority order
 * and maps one by one through ocr_language_of_locale. What is not installed drops out, and English
 * steps in when nothing is left. Only locale_env_from_process touches the process environment; the
 * other steps work on their arguments alone.
 */
#include "ocr/languages.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace plavo_lib::ocr {

namespace {

// ISO 639-1 codes of locale names and the names of Tesseract's language data.
constexpr std::array<std::pair<std::string_view, std::string_view>, 107> kLanguageNames{{
    {"af", "afr"}, {"am", "amh"}, {"ar", "ara"}, {"as", "asm"}, {"az", "aze"}, {"be", "bel"},
    {"bg", "bul"}, {"bn", "ben"}, {"bo", "bod"}, {"br", "bre"}, {"bs", "bos"}, {"ca", "cat"},
    {"co", "cos"}, {"cs", "ces"}, {"cy", "cym"}, {"da", "dan"}, {"de", "deu"}, {"dv", "div"},
    {"dz", "dzo"}, {"el", "ell"}, {"en", "eng"}, {"eo", "epo"}, {"es", "spa"}, {"et", "est"},
    {"eu", "eus"}, {"fa", "fas"}, {"fi", "fin"}, {"fo", "fao"}, {"fr", "fra"}, {"fy", "fry"},
    {"ga", "gle"}, {"gd", "gla"}, {"gl", "glg"}, {"gu", "guj"}, {"he", "heb"}, {"hi", "hin"},
    {"hr", "hrv"}, {"ht", "hat"}, {"hu", "hun"}, {"hy", "hye"}, {"id", "ind"}, {"is", "isl"},
    {"it", "ita"}, {"iu", "iku"}, {"ja", "jpn"}, {"jv", "jav"}, {"ka", "kat"}, {"kk", "kaz"},
    {"km", "khm"}, {"kn", "kan"}, {"ko", "kor"}, {"ku", "kmr"}, {"ky", "kir"}, {"la", "lat"},
    {"lb", "ltz"}, {"lo", "lao"}, {"lt", "lit"}, {"lv", "lav"}, {"mi", "mri"}, {"mk", "mkd"},
    {"ml", "mal"}, {"mn", "mon"}, {"mr", "mar"}, {"ms", "msa"}, {"mt", "mlt"}, {"my", "mya"},
    {"nb", "nor"}, {"ne", "nep"}, {"nl", "nld"}, {"nn", "nor"}, {"no", "nor"}, {"oc", "oci"},
    {"or", "ori"}, {"pa", "pan"}, {"pl", "pol"}, {"ps", "pus"}, {"pt", "por"}, {"qu", "que"},
    {"ro", "ron"}, {"ru", "rus"}, {"sa", "san"}, {"sd", "snd"}, {"si", "sin"}, {"sk", "slk"},
    {"sl", "slv"}, {"sq", "sqi"}, {"sr", "srp"}, {"su", "sun"}, {"sv", "swe"}, {"sw", "swa"},
    {"ta", "tam"}, {"te", "tel"}, {"tg", "tgk"}, {"th", "tha"}, {"ti", "tir"}, {"tl", "tgl"},
    {"to", "ton"}, {"tr", "tur"}, {"tt", "tat"}, {"ug", "uig"}, {"uk", "ukr"}, {"ur", "urd"},
    {"uz", "uzb"}, {"vi", "vie"}, {"yi", "yid"}, {"yo", "yor"}, {"zh", "chi_sim"},
}};

// An unset variable and one set to nothing both come back as "", so callers need only one test.
std::string env_value(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Compares the whole string, so a codeset must be cut off first: "C.UTF-8" matches only as "C".
bool is_c_locale(std::string_view locale) { return locale.empty() || locale == "C" || locale == "POSIX"; }

}  // namespace

LocaleEnv locale_env_from_process() {
  return {env_value("LANGUAGE"), env_value("LC_ALL"), env_value("LC_MESSAGES"), env_value("LANG")};
}

// Cuts the name from the outside in. For "de_DE.UTF-8@euro" the modifier is "euro", the head
// "de_DE.UTF-8", the language "de" and the territory "DE". Special cases come before the table,
// which knows one name per language code.
std::string ocr_language_of_locale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::size_t at = locale.find('@');
  const std::string_view modifier = at == std::string_view::npos ? "" : locale.substr(at + 1);
  const std::string_view head = locale.substr(0, at);
  const std::string_view language = head.substr(0, head.find_first_of("_."));
  const std::size_t underscore = head.find('_');
  // Without a dot the count is computed from npos and is huge; substr limits it to the rest of the
  // head.
  const std::string_view territory =
      underscore == std::string_view::npos ? "" : head.substr(underscore + 1, head.find('.', underscore) - underscore - 1);

  if (is_c_locale(language)) return {};
  if (language == "zh" && (territory == "TW" || territory == "HK" || territory == "MO")) return "chi_tra";
  if (language == "sr" && modifier == "latin") return "srp_latn";
  // Three-letter codes pass through without a lookup; choose_ocr_languages drops those that are
  // not installed.
  if (language.size() == 3) return std::string(language);
  const auto* found = std::find_if(kLanguageNames.begin(), kLanguageNames.end(),
                                   [&](const auto& entry) { return entry.first == language; });
  return found == kLanguageNames.end() ? std::string() : std::string(found->second);
}

std::vector<std::string> choose_ocr_languages(const LocaleEnv& env, const std::vector<std::string>& installed) {
  // The first variable that is not empty wins: LC_ALL, then LC_MESSAGES, then LANG.
  const std::string& locale = !env.lc_all.empty() ? env.lc_all : !env.lc_messages.empty() ? env.lc_messages : env.lang;

  // As gettext does: LANGUAGE counts only when a locale other than C is set.
  std::vector<std::string_view> names;
  if (!env.language.empty() && !is_c_locale(locale)) {
    std::string_view rest = env.language;
    // "de_AT:de:en" gives three names. An empty entry between two colons maps to no language and
    // falls out below.
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      names.push_back(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
  } else {
    names.push_back(locale);
  }

  auto is_installed = [&](const std::string& name) {
    return std::find(installed.begin(), installed.end(), name) != installed.end();
  };
  std::vector<std::string> chosen;
  for (std::string_view name : names) {
    std::string language = ocr_language_of_locale(name);
    // Different names can map to one language, as "de_AT" and "de" both give "deu"; the first
    // keeps its place.
    if (!language.empty() && is_installed(language) &&
        std::find(chosen.begin(), chosen.end(), language) == chosen.end()) {
      chosen.push_back(std::move(language));
    }
  }
  if (chosen.empty() && is_installed("eng")) chosen.push_back("eng");
  return chosen;
}

}  // namespace plavo_lib::ocr
