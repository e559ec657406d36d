#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The records that the core and the pages exchange. Coordinates are logical units.
namespace plavo_lib::settings {

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
};

struct ShotInfo {
  std::uint32_t id = 0;
  std::uint64_t width = 0;   // pixels
  std::uint64_t height = 0;  // pixels
  double scale = 1;          // pixels per logical unit
  bool operator==(const ShotInfo&) const = default;
};

struct WindowEntry {
  std::uint32_t id = 0;
  Rect frame;
  std::string app;
  std::string title;
  std::uint32_t pid = 0;  // kept in memory only, never written
  bool operator==(const WindowEntry&) const = default;
};

struct Overlay {
  std::uint32_t display_id = 0;
  std::uint32_t shot_id = 0;
  Rect frame;
  double scale = 1;
  std::string label;  // the window label, never written
  bool operator==(const Overlay&) const = default;
};

enum class SelectionMode { Area, Window, Ocr };

struct OverlayInfo {
  SelectionMode mode = SelectionMode::Area;
  Overlay display;
  std::vector<WindowEntry> windows;  // front-most first
  bool operator==(const OverlayInfo&) const = default;
};

// How an overlay session ended.
struct Selection {
  struct Area {
    Rect rect;
    bool operator==(const Area&) const = default;
  };
  struct Window {
    std::uint32_t id = 0;
    bool operator==(const Window&) const = default;
  };
  struct Cancel {
    bool operator==(const Cancel&) const = default;
  };
  std::variant<Area, Window, Cancel> kind;
  bool operator==(const Selection&) const = default;
};

// Where an image goes.
struct ExportTarget {
  struct Copy {
    bool operator==(const Copy&) const = default;
  };
  struct Save {
    bool operator==(const Save&) const = default;
  };
  struct SaveAs {
    std::string path;
    bool operator==(const SaveAs&) const = default;
  };
  std::variant<Copy, Save, SaveAs> kind;
  bool operator==(const ExportTarget&) const = default;
};

struct ScaleParams {
  double scale = 1;
  bool operator==(const ScaleParams&) const = default;
};

struct ExportParams {
  double scale = 1;
  ExportTarget target;
  bool operator==(const ExportParams&) const = default;
};

}  // namespace plavo_lib::settings
