#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "menu/tray_menu.h"

// The native tray icon and its menus, as the tray code needs them; a platform layer implements it.
// Every call belongs on the main thread.
namespace plavo_lib::menu {

struct TrayIconSpec {
  std::string id;
  std::string tooltip;
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top
  int width = 0;
  int height = 0;
};

// A native menu being built or in use; destroying it destroys its items.
class NativeMenu {
 public:
  virtual ~NativeMenu() = default;
};

class TrayComponent {
 public:
  virtual ~TrayComponent() = default;
  virtual std::expected<std::unique_ptr<NativeMenu>, std::string> new_menu() = 0;
  // Appends an action item, a separator or the quit item. A click on an action item reports its
  // id as a menu event; the quit item ends the program's event loop.
  virtual std::expected<void, std::string> append(NativeMenu& menu, const MenuEntry& entry) = 0;
  // Shows the icon with `menu` and keeps it registered under `spec.id`.
  virtual std::expected<void, std::string> create_icon(const TrayIconSpec& spec, std::unique_ptr<NativeMenu> menu) = 0;
  virtual bool has_icon(std::string_view id) const = 0;
  // Replaces the menu of the icon `id`; the icon, its id and its tooltip stay.
  virtual std::expected<void, std::string> set_icon_menu(std::string_view id, std::unique_ptr<NativeMenu> menu) = 0;
};

}  // namespace plavo_lib::menu
