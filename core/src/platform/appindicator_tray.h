#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "menu/tray_component.h"

typedef struct _AppIndicator AppIndicator;
typedef struct _GtkMenu GtkMenu;

// The tray icon as a StatusNotifierItem (libayatana-appindicator), which shows itself as an
// XEmbed tray icon where no StatusNotifierItem host runs: at once when the session bus has no
// watcher at start, and whenever the watcher goes. An icon that neither a watcher nor the tray
// host holds a while after it was made is made again once, then shown as the XEmbed icon.
// Main thread only.
namespace plavo_lib::platform {

struct TrayEvents {
  std::function<void(std::string_view id)> menu_event;  // a click on an action item
  std::function<void()> quit;                           // a click on the quit item
};

class AppIndicatorTray final : public menu::TrayComponent {
 public:
  explicit AppIndicatorTray(TrayEvents events);
  ~AppIndicatorTray() override;
  AppIndicatorTray(const AppIndicatorTray&) = delete;
  AppIndicatorTray& operator=(const AppIndicatorTray&) = delete;

  std::expected<std::unique_ptr<menu::NativeMenu>, std::string> new_menu() override;
  std::expected<void, std::string> append(menu::NativeMenu& menu, const menu::MenuEntry& entry) override;
  std::expected<void, std::string> create_icon(const menu::TrayIconSpec& spec,
                                               std::unique_ptr<menu::NativeMenu> menu) override;
  bool has_icon(std::string_view id) const override;
  std::expected<void, std::string> set_icon_menu(std::string_view id, std::unique_ptr<menu::NativeMenu> menu) override;

  // The icon's current menu and the indicator itself; null before create_icon.
  GtkMenu* current_menu() const;
  AppIndicator* indicator() const { return indicator_; }

 private:
  AppIndicator* new_indicator(GtkMenu* menu) const;
  void check_shown_later();
  void check_shown();

  std::shared_ptr<const TrayEvents> events_;
  std::string icon_id_;
  std::string tooltip_;
  AppIndicator* indicator_ = nullptr;
  std::unique_ptr<menu::NativeMenu> menu_;
  std::string icon_folder_;  // where the icon's image file lives while the icon does
  unsigned check_source_ = 0;
  int indicators_made_ = 0;
};

}  // namespace plavo_lib::platform
