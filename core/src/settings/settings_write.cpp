/*
 * Turns a settings record into JSON text. The nested objects are built first, then sixteen values
 * are paired by position with kSettingsKeys; the ordered JSON type keeps insertion order, so the
 * key arrays decide the order of the output. Both public writers share this path and differ only
 * in the indent.
 */
#include <nlohmann/json.hpp>

#include "settings/settings_json.h"
#include "settings/settings_keys.h"

namespace plavo_lib::settings {
namespace {

using Json = nlohmann::ordered_json;

// An unset text is written as null instead of being left out, so its key still appears.
Json optional_text(const std::optional<std::string>& t) { return t ? Json(*t) : Json(nullptr); }

// The inverse of the reader's cast: ColorFormat::CssRgba is 2 and gives "cssRgba". The index is
// not checked, so the array needs a name for every value of the enumeration.
template <class E, std::size_t N>
Json name(E value, const std::array<std::string_view, N>& names) {
  return Json(names[static_cast<std::size_t>(value)]);
}

Json to_json(const Settings& s) {
  const Hotkeys& h = s.hotkeys;
  const std::array<const Accelerator*, 7> accelerators{&h.fullscreen,    &h.area, &h.repeat_area, &h.any_window,
                                                       &h.active_window, &h.ocr,  &h.show_app};
  Json hotkeys = Json::object();
  for (std::size_t k = 0; k < accelerators.size(); ++k)
    hotkeys[std::string(kHotkeysKeys[k])] = optional_text(*accelerators[k]);

  Json after = Json::object();
  after[std::string(kAfterCaptureKeys[0])] = s.after_capture.show;
  after[std::string(kAfterCaptureKeys[1])] = s.after_capture.copy;
  after[std::string(kAfterCaptureKeys[2])] = s.after_capture.save;

  // Must follow the order of kSettingsKeys. Leaving one value out would still compile: the later
  // ones would move up a key and the last key would be written as null.
  const std::array<Json, 16> values{
      std::move(hotkeys),
      s.save_folder ? Json(s.save_folder->string()) : Json(nullptr),
      name(s.save_format, kSaveFormatNames),
      s.downscale_on_save,
      std::move(after),
      name(s.area_opens, kAreaOpensNames),
      name(s.thumbnail_closing, kThumbnailClosingNames),
      name(s.capture_cursor, kCursorCaptureNames),
      s.ocr_remove_line_breaks,
      s.esc_copies,
      s.esc_saves,
      s.always_on_top,
      s.prefer_actual_size,
      name(s.color_format, kColorFormatNames),
      s.launch_at_login,
      s.welcome_shown,
  };
  Json out = Json::object();
  for (std::size_t k = 0; k < values.size(); ++k) out[std::string(kSettingsKeys[k])] = values[k];
  return out;
}

expected<std::string, std::string> dump(const Settings& s, int indent) {
  try {
    // An indent of -1 puts everything on one line; 2 breaks lines and indents by two spaces.
    return to_json(s).dump(indent);
  } catch (const Json::exception& e) {
    // Only a text that is not valid UTF-8 gets here.
    return unexpected(std::string(e.what()));
  }
}

}  // namespace

expected<std::string, std::string> write_settings_pretty(const Settings& s) { return dump(s, 2); }

expected<std::string, std::string> respond_settings(const Settings& s) { return dump(s, -1); }

}  // namespace plavo_lib::settings
