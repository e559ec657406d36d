#pragma once

#include <cstdint>
#include <string>

// The records the capture operations hand out, in logical units.
namespace plavo_lib::capture {

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
};

struct WindowEntry {
  std::uint32_t id = 0;
  Rect frame{};
  std::string app{};
  std::string title{};
  std::uint32_t pid = 0;
  bool operator==(const WindowEntry&) const = default;
};

}  // namespace plavo_lib::capture
