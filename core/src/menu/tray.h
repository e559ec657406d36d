#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "menu/tray_component.h"
#include "settings/settings.h"

namespace plavo_lib::menu {

inline constexpr std::string_view kTrayIconId = "main";
inline constexpr std::string_view kTrayTooltip = "Plavo";

// The menu of `tray_menu_entries(hotkeys)`, built item by item; the first item that cannot be
// created ends the build with its error.
std::expected<std::unique_ptr<NativeMenu>, std::string> build_tray_menu(TrayComponent& tray,
                                                                        const settings::Hotkeys& hotkeys);

// Builds the menu, then the icon "main" with tooltip "Plavo" and the compiled-in image.
std::expected<void, std::string> create_tray(TrayComponent& tray, const settings::Hotkeys& hotkeys);

// Swaps in a menu built from `hotkeys`; without an icon "main" it does nothing. On an error the
// old menu stays.
std::expected<void, std::string> refresh_tray_menu(TrayComponent& tray, const settings::Hotkeys& hotkeys);

}  // namespace plavo_lib::menu
