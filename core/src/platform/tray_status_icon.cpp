#include "platform/tray_status_icon.h"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

namespace plavo_lib::platform {
namespace {

// The library's own XEmbed icon shows no tooltip, and it names its icon after creating it, which
// makes GTK build the icon's window a second time; the second window is then thawed once too
// often when it is mapped (a Gdk-CRITICAL at every start under an XEmbed tray). This icon is
// built once, with its tooltip; the menu is the indicator's current one.
//
// The icon is shown whenever no watcher holds the item, whoever asks: the tray at start, the
// library when it falls back, the indicator's connection when a watcher goes. The library asks
// only after a bus round trip and a 100 ms timer, and its timer may still fire after a watcher
// has taken the item; the icon then stays hidden, so there is never a second icon.
struct TrayIndicator {
  AppIndicator parent;
  GtkStatusIcon* icon;
  bool connected;  // a watcher holds the item
  bool disposed;
};
struct TrayIndicatorClass {
  AppIndicatorClass parent_class;
};

G_DEFINE_TYPE(TrayIndicator, tray_indicator, APP_INDICATOR_TYPE)

TrayIndicator* tray_indicator_of(AppIndicator* self) {
  return G_TYPE_CHECK_INSTANCE_TYPE(self, tray_indicator_get_type()) ? reinterpret_cast<TrayIndicator*>(self)
                                                                     : nullptr;
}

void popup_indicator_menu(AppIndicator* self) {
  GtkMenu* menu = app_indicator_get_menu(self);
  if (menu == nullptr) return;
  GdkEvent* event = gtk_get_current_event();
  gtk_menu_popup_at_pointer(menu, event);
  if (event != nullptr) gdk_event_free(event);
}

void on_icon_activate(GtkStatusIcon*, gpointer self) { popup_indicator_menu(APP_INDICATOR(self)); }
void on_icon_popup_menu(GtkStatusIcon*, guint, guint, gpointer self) { popup_indicator_menu(APP_INDICATOR(self)); }

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

// Shows the icon when `wanted` and no watcher holds the item; otherwise hides it.
void update_icon(TrayIndicator* self, bool wanted) {
  const bool visible = wanted && !self->connected && !self->disposed;
  if (self->icon == nullptr) {
    if (!visible) return;
    const gchar* title = app_indicator_get_title(&self->parent);
    self->icon = static_cast<GtkStatusIcon*>(g_object_new(GTK_TYPE_STATUS_ICON, "file",
                                                          app_indicator_get_icon(&self->parent), "title", title,
                                                          "tooltip-text", title, nullptr));
    g_signal_connect_object(self->icon, "activate", G_CALLBACK(on_icon_activate), self, GConnectFlags{});
    g_signal_connect_object(self->icon, "popup-menu", G_CALLBACK(on_icon_popup_menu), self, GConnectFlags{});
    return;
  }
  gtk_status_icon_set_visible(self->icon, visible);
}

G_GNUC_END_IGNORE_DEPRECATIONS

GtkStatusIcon* tray_fallback(AppIndicator* self) {
  TrayIndicator* tray = tray_indicator_of(self);
  update_icon(tray, true);
  return tray->icon != nullptr ? GTK_STATUS_ICON(g_object_ref(tray->icon)) : nullptr;
}

void tray_unfallback(AppIndicator* self, GtkStatusIcon* icon) {
  update_icon(tray_indicator_of(self), false);
  g_object_unref(icon);
}

void on_connection_changed(AppIndicator* self, gboolean connected, gpointer) {
  TrayIndicator* tray = tray_indicator_of(self);
  tray->connected = connected;
  update_icon(tray, !connected);
}

void tray_indicator_dispose(GObject* object) {
  auto* self = reinterpret_cast<TrayIndicator*>(object);
  // The library's dispose does not bear a second run (it unrefs its menu server again); an
  // indicator disposed before its last reference went runs only GObject's own the second time.
  if (self->disposed) {
    G_OBJECT_CLASS(g_type_class_peek(G_TYPE_OBJECT))->dispose(object);
    return;
  }
  self->disposed = true;
  if (self->icon != nullptr) {
    update_icon(self, false);
    g_clear_object(&self->icon);
  }
  G_OBJECT_CLASS(tray_indicator_parent_class)->dispose(object);
}

void tray_indicator_class_init(TrayIndicatorClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = tray_indicator_dispose;
  APP_INDICATOR_CLASS(klass)->fallback = tray_fallback;
  APP_INDICATOR_CLASS(klass)->unfallback = tray_unfallback;
}

void tray_indicator_init(TrayIndicator* self) {
  self->icon = nullptr;
  self->connected = false;
  self->disposed = false;
  g_signal_connect(self, APP_INDICATOR_SIGNAL_CONNECTION_CHANGED, G_CALLBACK(on_connection_changed), nullptr);
}

}  // namespace

AppIndicator* new_tray_indicator(const char* id, const char* icon_file, const char* title) {
  // The title (which StatusNotifierItem hosts show on hover) is there before any XEmbed icon.
  return static_cast<AppIndicator*>(g_object_new(tray_indicator_get_type(), "id", id, "category",
                                                 "ApplicationStatus", "icon-name", icon_file, "title", title, nullptr));
}

void show_tray_status_icon(AppIndicator* indicator) {
  if (TrayIndicator* tray = tray_indicator_of(indicator)) update_icon(tray, true);
}

bool tray_indicator_shown(AppIndicator* indicator) {
  TrayIndicator* tray = tray_indicator_of(indicator);
  if (tray == nullptr) return false;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  return tray->connected || (tray->icon != nullptr && gtk_status_icon_get_visible(tray->icon));
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void discard_tray_indicator(AppIndicator* indicator) {
  g_object_run_dispose(G_OBJECT(indicator));
  g_object_unref(indicator);
}

bool status_notifier_watcher_running() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  // A bus that does not answer soon is taken as one without a watcher: the XEmbed icon shows, and
  // the library still hands the item to a watcher once it answers.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 500,
      nullptr, nullptr);
  g_object_unref(bus);
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

}  // namespace plavo_lib::platform
