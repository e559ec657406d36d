#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plavo_lib::menu {

inline constexpr int kTrayIconSize = 32;

// The tray icon: 32 x 32 RGBA pixels, rows from the top, made when the program is compiled.
using TrayIconPixels = std::array<std::uint8_t, std::size_t{kTrayIconSize} * kTrayIconSize * 4>;
const TrayIconPixels& tray_icon_pixels();

}  // namespace plavo_lib::menu
