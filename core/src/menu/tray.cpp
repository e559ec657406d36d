/*
 * Builds the tray menu through the TrayComponent interface and attaches it to the icon. Creating
 * and refreshing both start with build_tray_menu and hand over only a finished menu, whose
 * ownership passes to the component.
 */
#include "menu/tray.h"

#include "menu/tray_icon_image.h"

namespace plavo_lib::menu {

std::expected<std::unique_ptr<NativeMenu>, std::string> build_tray_menu(TrayComponent& tray,
                                                                        const settings::Hotkeys& hotkeys) {
  auto menu = tray.new_menu();
  if (!menu) return std::unexpected(menu.error());
  for (const MenuEntry& entry : tray_menu_entries(hotkeys)) {
    // Returning here destroys the half-built menu through its unique_ptr.
    if (auto added = tray.append(**menu, entry); !added) return std::unexpected(added.error());
  }
  return menu;
}

std::expected<void, std::string> create_tray(TrayComponent& tray, const settings::Hotkeys& hotkeys) {
  auto menu = build_tray_menu(tray, hotkeys);
  if (!menu) return std::unexpected(menu.error());
  // The pixels are passed as a span over a compile-time constant, so they outlive this local spec.
  const TrayIconSpec spec{std::string(kTrayIconId), std::string(kTrayTooltip), tray_icon_pixels(), kTrayIconSize,
                          kTrayIconSize};
  return tray.create_icon(spec, std::move(*menu));
}

std::expected<void, std::string> refresh_tray_menu(TrayComponent& tray, const settings::Hotkeys& hotkeys) {
  if (!tray.has_icon(kTrayIconId)) return {};
  auto menu = build_tray_menu(tray, hotkeys);
  // Leaving before set_icon_menu is what keeps the old menu in place.
  if (!menu) return std::unexpected(menu.error());
  return tray.set_icon_menu(kTrayIconId, std::move(*menu));
}

}  // namespace plavo_lib::menu
