/*
 * Builds a settings record from JSON by starting from the defaults and overwriting a field for
 * each key handed over. The readers are templates over the view type, so JSON text and an already
 * parsed value go through the same rules. Keys arrive as positions in the key arrays, which ties
 * the order of those arrays to the pointer lists and the switch below. A failure travels up as a
 * Fail, and the half-filled record is dropped with it.
 */
#include <nlohmann/json.hpp>

#include "json/read.h"
#include "json/record.h"
#include "base/nul_path.h"
#include "settings/settings_json.h"
#include "settings/settings_keys.h"

namespace plavo_lib::settings {
namespace {

using json::Fail;
using Step = expected<void, Fail>;
using json::put;

// The position of the matched name is cast to the enumeration, so the names must stand in the
// order of its values: "auto" is at 1 in kSaveFormatNames and gives SaveFormat::Auto. On failure
// `out` is left alone.
template <class E, class V, std::size_t N>
Step put_enum(const V& v, const std::array<std::string_view, N>& names, E& out) {
  auto r = json::read_unit_enum(v, names);
  if (!r) return unexpected(std::move(r.error()));
  out = static_cast<E>(*r);
  return {};
}

// Absent keys keep what `out` holds, which the caller starts from the defaults.
template <class V>
Step read_hotkeys(const V& v, Hotkeys& out) {
  // Same order as kHotkeysKeys: position 2 is "repeatArea" and fills repeat_area. All fields share
  // one type, so a swapped pair would still compile and store shortcuts under the wrong action.
  const std::array<Accelerator*, 7> fields{&out.fullscreen,    &out.area, &out.repeat_area, &out.any_window,
                                           &out.active_window, &out.ocr,  &out.show_app};
  return json::read_struct(v, {"struct Hotkeys", kHotkeysKeys, false, json::Surplus::FewerElements},
                           [&](std::size_t k, const V& f) { return put(json::read_optional_string(f), *fields[k]); });
}

template <class V>
Step read_after_capture(const V& v, AfterCapture& out) {
  const std::array<bool*, 3> fields{&out.show, &out.copy, &out.save};
  return json::read_struct(v, {"struct AfterCapture", kAfterCaptureKeys, false, json::Surplus::FewerElements},
                           [&](std::size_t k, const V& f) { return put(json::read_bool(f), *fields[k]); });
}

template <class V>
Step read_save_folder(const V& v, std::optional<std::filesystem::path>& out) {
  auto r = json::read_optional_string(v);
  if (!r) return unexpected(std::move(r.error()));
  // System calls take a path as a C string and would stop at an embedded NUL, so such a folder is
  // refused, with the offset of the value.
  if (*r && holds_nul(**r)) return unexpected(Fail{std::string(kNulPathText), v.offset()});
  // The test is for presence, not length: an empty string gives a folder that is set but empty,
  // not an unset one.
  out = *r ? std::optional<std::filesystem::path>(std::move(**r)) : std::nullopt;
  return {};
}

template <class V>
expected<Settings, Fail> read_settings(const V& v) {
  Settings s = default_settings();
  auto r = json::read_struct(
      v, {"struct Settings", kSettingsKeys, false, json::Surplus::FewerElements}, [&](std::size_t k, const V& f) -> Step {
        // The case numbers are positions in kSettingsKeys, for example 4 for "afterCapture" and 13
        // for "colorFormat". Position 15, "welcomeShown", falls to the default, so a key added at
        // the end needs its own case.
        switch (k) {
          case 0: return read_hotkeys(f, s.hotkeys);
          case 1: return read_save_folder(f, s.save_folder);
          case 2: return put_enum(f, kSaveFormatNames, s.save_format);
          case 3: return put(json::read_bool(f), s.downscale_on_save);
          case 4: return read_after_capture(f, s.after_capture);
          case 5: return put_enum(f, kAreaOpensNames, s.area_opens);
          case 6: return put_enum(f, kThumbnailClosingNames, s.thumbnail_closing);
          case 7: return put_enum(f, kCursorCaptureNames, s.capture_cursor);
          case 8: return put(json::read_bool(f), s.ocr_remove_line_breaks);
          case 9: return put(json::read_bool(f), s.esc_copies);
          case 10: return put(json::read_bool(f), s.esc_saves);
          case 11: return put(json::read_bool(f), s.always_on_top);
          case 12: return put(json::read_bool(f), s.prefer_actual_size);
          case 13: return put_enum(f, kColorFormatNames, s.color_format);
          case 14: return put(json::read_bool(f), s.launch_at_login);
          default: return put(json::read_bool(f), s.welcome_shown);
        }
      });
  if (!r) return unexpected(std::move(r.error()));
  return s;
}

// The members the readers above look at; the values of unknown keys are not kept.
const json::Keep kHotkeysKeep{kHotkeysKeys, {}};
const json::Keep kAfterCaptureKeep{kAfterCaptureKeys, {}};
// Slots follow kSettingsKeys: 0 is "hotkeys" and 4 is "afterCapture", the two nested records. The
// eleven slots not listed are null as well.
const std::array<const json::Keep*, kSettingsKeys.size()> kSettingsInner{&kHotkeysKeep, nullptr, nullptr, nullptr,
                                                                         &kAfterCaptureKeep};
const json::Keep kSettingsKeep{kSettingsKeys, kSettingsInner};

}  // namespace

expected<Settings, std::string> read_settings_text(std::string_view text) {
  return json::read_text<Settings>(text, [](const json::TextView& v) { return read_settings(v); }, &kSettingsKeep);
}

expected<Settings, std::string> read_settings_value(const nlohmann::json& value) {
  return json::read_value<Settings>(value, [](const json::ValueView& v) { return read_settings(v); });
}

}  // namespace plavo_lib::settings
