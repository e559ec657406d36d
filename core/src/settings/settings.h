#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The program's whole configuration, a plain value handed out by copy.
namespace plavo_lib::settings {

// An accelerator text such as "CmdOrCtrl+Shift+1"; unset = no shortcut. Stored unchecked.
using Accelerator = std::optional<std::string>;

struct Hotkeys {
  Accelerator fullscreen;
  Accelerator area;
  Accelerator repeat_area;
  Accelerator any_window;
  Accelerator active_window;
  Accelerator ocr;
  Accelerator show_app;
  bool operator==(const Hotkeys&) const = default;
};

struct AfterCapture {
  bool show = true;
  bool copy = false;
  bool save = false;
  bool operator==(const AfterCapture&) const = default;
};

enum class SaveFormat { Png, Auto };
enum class AreaOpens { Editor, Thumbnail };
enum class ThumbnailClosing { Manual, Automatic };
enum class CursorCapture { Auto, Include, Exclude };
enum class ColorFormat { Hex, Rgb, CssRgba, Oklch };

Hotkeys default_hotkeys();

struct Settings {
  Hotkeys hotkeys = default_hotkeys();
  std::optional<std::filesystem::path> save_folder;
  SaveFormat save_format = SaveFormat::Auto;
  bool downscale_on_save = false;
  AfterCapture after_capture;
  AreaOpens area_opens = AreaOpens::Editor;
  ThumbnailClosing thumbnail_closing = ThumbnailClosing::Manual;
  CursorCapture capture_cursor = CursorCapture::Auto;
  bool ocr_remove_line_breaks = false;
  bool esc_copies = true;
  bool esc_saves = false;
  bool always_on_top = false;
  bool prefer_actual_size = true;
  ColorFormat color_format = ColorFormat::Hex;
  bool launch_at_login = false;
  bool welcome_shown = false;
  bool operator==(const Settings&) const = default;
};

// The default record (the member initialisers above).
inline Settings default_settings() { return Settings{}; }

// The JSON names of each enumeration, in the order of its values.
inline constexpr std::array<std::string_view, 2> kSaveFormatNames{"png", "auto"};
inline constexpr std::array<std::string_view, 2> kAreaOpensNames{"editor", "thumbnail"};
inline constexpr std::array<std::string_view, 2> kThumbnailClosingNames{"manual", "automatic"};
inline constexpr std::array<std::string_view, 3> kCursorCaptureNames{"auto", "include", "exclude"};
inline constexpr std::array<std::string_view, 4> kColorFormatNames{"hex", "rgb", "cssRgba", "oklch"};

}  // namespace plavo_lib::settings
