#include "platform/appindicator_tray.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "base/app_identity.h"
#include "base/log.h"
#include "framework/main_thread.h"
#include "platform/tray_status_icon.h"

namespace plavo_lib::platform {
namespace {

constexpr const char* kIconName = "plavo-tray";
constexpr const char* kItemIdKey = "plavo-item-id";
// How long a new indicator may take until a watcher or the tray host holds it: a watcher answers
// within a few bus round trips, the XEmbed icon shows at once.
constexpr unsigned kShownWithinMs = 10000;
constexpr int kIndicatorsMade = 2;  // the first and one more try

class GtkTrayMenu final : public menu::NativeMenu {
 public:
  explicit GtkTrayMenu(std::shared_ptr<const TrayEvents> events)
      : events(std::move(events)),
        widget(GTK_WIDGET(g_object_ref_sink(gtk_menu_new()))),
        accelerators(gtk_accel_group_new()) {
    gtk_menu_set_accel_group(GTK_MENU(widget), accelerators);
  }
  ~GtkTrayMenu() override {
    framework::post_to_main([widget = widget, accelerators = accelerators] {
      gtk_widget_destroy(widget);
      g_object_unref(widget);
      g_object_unref(accelerators);
    });
  }
  std::shared_ptr<const TrayEvents> events;
  GtkWidget* widget;
  // The items' accelerators live in a group, which is where both the menu's own labels and the
  // StatusNotifierItem menu export read them from.
  GtkAccelGroup* accelerators;
};

using SharedEvents = std::shared_ptr<const TrayEvents>;

// Each item holds its own share of the events, so a click never reaches a freed menu object.
void connect_activate(GtkWidget* item, const SharedEvents& events, void (*handler)(GtkMenuItem*, gpointer)) {
  g_signal_connect_data(item, "activate", G_CALLBACK(handler), new SharedEvents(events),
                        [](gpointer data, GClosure*) { delete static_cast<SharedEvents*>(data); }, GConnectFlags{});
}

void on_item_activate(GtkMenuItem* item, gpointer data) {
  const auto& events = **static_cast<SharedEvents*>(data);
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
  if (id && events.menu_event) events.menu_event(id);
}

void on_quit_activate(GtkMenuItem*, gpointer data) {
  const auto& events = **static_cast<SharedEvents*>(data);
  if (events.quit) events.quit();
}

GdkModifierType modifiers_of(const menu::MenuAccelerator& acc) {
  int mods = 0;
  if (acc.control) mods |= GDK_CONTROL_MASK;
  if (acc.alt) mods |= GDK_MOD1_MASK;
  if (acc.shift) mods |= GDK_SHIFT_MASK;
  if (acc.super) mods |= GDK_SUPER_MASK;
  return static_cast<GdkModifierType>(mods);
}

// The label with the accelerator in the program's own notation beside it: GTK's accelerator
// label writes the modifiers in its own order and in the desktop's language.
GtkWidget* labelled_item(const std::string& label, const std::string& accelerator) {
  GtkWidget* item = gtk_menu_item_new();
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
  // The first label is the item's text for the menu export.
  GtkWidget* text = gtk_label_new(label.c_str());
  gtk_label_set_xalign(GTK_LABEL(text), 0);
  gtk_box_pack_start(GTK_BOX(row), text, TRUE, TRUE, 0);
  GtkWidget* keys = gtk_label_new(accelerator.c_str());
  gtk_style_context_add_class(gtk_widget_get_style_context(keys), GTK_STYLE_CLASS_DIM_LABEL);
  gtk_box_pack_end(GTK_BOX(row), keys, FALSE, FALSE, 0);
  gtk_widget_show_all(row);
  gtk_container_add(GTK_CONTAINER(item), row);
  return item;
}

GtkWidget* new_item(GtkTrayMenu& menu, const menu::MenuEntry& entry) {
  switch (entry.kind) {
    case menu::MenuEntryKind::Separator:
      return gtk_separator_menu_item_new();
    case menu::MenuEntryKind::Quit: {
      GtkWidget* item = gtk_menu_item_new_with_label(entry.label.c_str());
      connect_activate(item, menu.events, on_quit_activate);
      return item;
    }
    case menu::MenuEntryKind::Action:
      break;
  }
  // A key that GTK takes for no accelerator (Tab, Num Lock) leaves the item without one, as an
  // unreadable text does.
  guint key = 0;
  GdkModifierType mods{};
  if (entry.accelerator) {
    key = gdk_keyval_from_name(entry.accelerator->key.c_str());
    mods = modifiers_of(*entry.accelerator);
    if (key == GDK_KEY_VoidSymbol || !gtk_accelerator_valid(key, mods)) key = 0;
  }
  GtkWidget* item = key == 0 ? gtk_menu_item_new_with_label(entry.label.c_str())
                             : labelled_item(entry.label, entry.accelerator->label);
  g_object_set_data_full(G_OBJECT(item), kItemIdKey, g_strdup(entry.id.c_str()), g_free);
  connect_activate(item, menu.events, on_item_activate);
  // Also bound in the group for the StatusNotifierItem menu export, whose host draws it.
  if (key != 0) gtk_widget_add_accelerator(item, "activate", menu.accelerators, key, mods, GTK_ACCEL_VISIBLE);
  return item;
}

std::string error_text(const char* what, GError* error) {
  std::string text = what;
  if (error) {
    text += ": ";
    text += error->message;
    g_error_free(error);
  }
  return text;
}

// Writes the icon's pixels as plavo-tray.png into a new folder of its own; gives the folder.
std::expected<std::string, std::string> write_icon(const menu::TrayIconSpec& spec) {
  if (spec.width <= 0 || spec.height <= 0 || spec.rgba.size() != std::size_t(spec.width) * spec.height * 4) {
    return std::unexpected("Das Bild des Tray-Symbols hat eine falsche Größe.");
  }
  GError* error = nullptr;
  gchar* folder = g_dir_make_tmp("plavo-tray-XXXXXX", &error);
  if (!folder) return std::unexpected(error_text("Der Ordner für das Tray-Symbol ließ sich nicht anlegen", error));
  std::string result(folder);
  g_free(folder);
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(spec.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, spec.width,
                                               spec.height, spec.width * 4, nullptr, nullptr);
  const std::string file = result + "/" + kIconName + ".png";
  const bool saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr);
  g_object_unref(pixbuf);
  if (!saved) {
    g_rmdir(result.c_str());
    return std::unexpected(error_text("Das Bild des Tray-Symbols ließ sich nicht schreiben", error));
  }
  return result;
}

void remove_icon_folder(const std::string& folder) {
  if (folder.empty()) return;
  g_remove((folder + "/" + kIconName + ".png").c_str());
  g_rmdir(folder.c_str());
}

}  // namespace

AppIndicatorTray::AppIndicatorTray(TrayEvents events)
    : events_(std::make_shared<const TrayEvents>(std::move(events))) {}

AppIndicatorTray::~AppIndicatorTray() {
  framework::call_on_main([this] {
    if (check_source_ != 0) g_source_remove(check_source_);
    if (indicator_) discard_tray_indicator(indicator_);
    menu_.reset();
  });
  remove_icon_folder(icon_folder_);
}

std::expected<std::unique_ptr<menu::NativeMenu>, std::string> AppIndicatorTray::new_menu() {
  return framework::call_on_main(
      [this]() -> std::expected<std::unique_ptr<menu::NativeMenu>, std::string> {
        return std::make_unique<GtkTrayMenu>(events_);
      });
}

std::expected<void, std::string> AppIndicatorTray::append(menu::NativeMenu& menu, const menu::MenuEntry& entry) {
  auto* gtk_menu = dynamic_cast<GtkTrayMenu*>(&menu);
  if (!gtk_menu) return std::unexpected("Das Menü gehört nicht zu diesem Tray-Symbol.");
  return framework::call_on_main([&]() -> std::expected<void, std::string> {
    GtkWidget* item = new_item(*gtk_menu, entry);
    gtk_widget_show(item);
    gtk_menu_shell_append(GTK_MENU_SHELL(gtk_menu->widget), item);
    return {};
  });
}

std::expected<void, std::string> AppIndicatorTray::create_icon(const menu::TrayIconSpec& spec,
                                                               std::unique_ptr<menu::NativeMenu> menu) {
  auto* gtk_menu = dynamic_cast<GtkTrayMenu*>(menu.get());
  if (!gtk_menu) return std::unexpected("Das Menü gehört nicht zu diesem Tray-Symbol.");
  return framework::call_on_main([&]() -> std::expected<void, std::string> {
    if (indicator_) return std::unexpected("Das Tray-Symbol „" + icon_id_ + "“ gibt es schon.");
    auto folder = write_icon(spec);
    if (!folder) return std::unexpected(folder.error());
    icon_folder_ = std::move(*folder);
    tooltip_ = spec.tooltip;
    AppIndicator* indicator = new_indicator(GTK_MENU(gtk_menu->widget));
    if (!indicator) {
      remove_icon_folder(icon_folder_);
      icon_folder_.clear();
      return std::unexpected("Das Tray-Symbol ließ sich nicht anlegen.");
    }
    indicator_ = indicator;
    icon_id_ = spec.id;
    menu_ = std::move(menu);
    check_shown_later();
    return {};
  });
}

AppIndicator* AppIndicatorTray::new_indicator(GtkMenu* menu) const {
  // The icon is named by its file's full path. An icon theme path is avoided: the indicator's
  // tray fallback reads past the end of the icon theme's search path list when looking for it.
  const std::string file = icon_folder_ + "/" + kIconName + ".png";
  AppIndicator* indicator = new_tray_indicator(std::string(kAppIdentifier).c_str(), file.c_str(), tooltip_.c_str());
  if (!indicator) return nullptr;
  app_indicator_set_menu(indicator, menu);
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  // Without a watcher nobody takes the item, and the XEmbed icon need not wait for the library.
  if (!status_notifier_watcher_running()) show_tray_status_icon(indicator);
  return indicator;
}

void AppIndicatorTray::check_shown_later() {
  ++indicators_made_;
  check_source_ = g_timeout_add(
      kShownWithinMs,
      [](gpointer self) -> gboolean {
        static_cast<AppIndicatorTray*>(self)->check_shown();
        return G_SOURCE_REMOVE;
      },
      this);
}

// The indicator library asks for its watcher proxy as soon as it sees the watcher's name, which may
// be before it has its own bus connection: it then never registers its item and never falls back.
void AppIndicatorTray::check_shown() {
  check_source_ = 0;
  if (tray_indicator_shown(indicator_)) return;
  auto& log = log::target("plavo_lib::menu");
  if (indicators_made_ < kIndicatorsMade) {
    // The new one reaches the bus only after the old one has left it.
    if (AppIndicator* again = new_indicator(app_indicator_get_menu(indicator_))) {
      log.warn("Das Tray-Symbol wurde nicht angezeigt und wird neu angelegt.");
      discard_tray_indicator(indicator_);
      indicator_ = again;
      check_shown_later();
      return;
    }
  }
  log.warn("Das Tray-Symbol wurde nicht angezeigt; es erscheint im Infobereich.");
  show_tray_status_icon(indicator_);
}

bool AppIndicatorTray::has_icon(std::string_view id) const { return indicator_ && id == icon_id_; }

std::expected<void, std::string> AppIndicatorTray::set_icon_menu(std::string_view id,
                                                                 std::unique_ptr<menu::NativeMenu> menu) {
  auto* gtk_menu = dynamic_cast<GtkTrayMenu*>(menu.get());
  if (!gtk_menu) return std::unexpected("Das Menü gehört nicht zu diesem Tray-Symbol.");
  return framework::call_on_main([&]() -> std::expected<void, std::string> {
    if (!has_icon(id)) return std::unexpected("Es gibt kein Tray-Symbol „" + std::string(id) + "“.");
    app_indicator_set_menu(indicator_, GTK_MENU(gtk_menu->widget));
    menu_ = std::move(menu);  // the old menu goes once the indicator has let go of it
    return {};
  });
}

GtkMenu* AppIndicatorTray::current_menu() const {
  return indicator_ ? app_indicator_get_menu(indicator_) : nullptr;
}

}  // namespace plavo_lib::platform
