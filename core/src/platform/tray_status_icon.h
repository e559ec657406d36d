#pragma once

typedef struct _AppIndicator AppIndicator;

// The XEmbed tray icon that stands in for the StatusNotifierItem while no StatusNotifierWatcher
// owns its name on the session bus. Main thread only.
namespace plavo_lib::platform {

// An indicator whose XEmbed icon is one GtkStatusIcon of its own, made once with the title as
// tooltip and opening the indicator's menu on a left or right click. The indicator library shows
// it when it falls back and hides it when an item host takes the indicator; null on failure.
AppIndicator* new_tray_indicator(const char* id, const char* icon_file, const char* title);

// Shows the indicator's XEmbed icon now rather than after the library's own fallback delay; it
// stays hidden while a watcher holds the item.
void show_tray_status_icon(AppIndicator* indicator);

// Whether a watcher holds the item or the XEmbed icon is shown.
bool tray_indicator_shown(AppIndicator* indicator);

// Takes the indicator off the bus and the tray and drops the caller's reference: an item that the
// library itself still holds a reference to (it keeps one when its watcher proxy fails) goes too.
void discard_tray_indicator(AppIndicator* indicator);

// Whether the session bus has an owner of org.kde.StatusNotifierWatcher; false without a bus.
bool status_notifier_watcher_running();

}  // namespace plavo_lib::platform
