#pragma once

#include <array>
#include <string_view>

// The JSON keys of the settings record and its two nested records, in their written order.
namespace plavo_lib::settings {

inline constexpr std::array<std::string_view, 16> kSettingsKeys{
    "hotkeys",      "saveFolder",  "saveFormat",       "downscaleOnSave", "afterCapture", "areaOpens",
    "thumbnailClosing", "captureCursor", "ocrRemoveLineBreaks", "escCopies", "escSaves", "alwaysOnTop",
    "preferActualSize", "colorFormat", "launchAtLogin", "welcomeShown"};

inline constexpr std::array<std::string_view, 7> kHotkeysKeys{
    "fullscreen", "area", "repeatArea", "anyWindow", "activeWindow", "ocr", "showApp"};

inline constexpr std::array<std::string_view, 3> kAfterCaptureKeys{"show", "copy", "save"};

}  // namespace plavo_lib::settings
