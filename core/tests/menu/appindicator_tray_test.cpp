/*
 * Drives the real tray icon and its menu on the X display and the session bus, and checks what a
 * user or a tray host gets to see. A test makes a tray with make_tray, whose callbacks write into
 * a Recorded, then lets create_tray add icon and menu. Icon, tooltip, clicks and bus calls are
 * served only while the GTK main loop turns, so tests turn it themselves with pump_until. Menus
 * are read back from their widgets into ShownItem records, which labelled searches by text. The
 * Recorded must outlive the tray, since the callbacks hold a reference to it.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "menu/menu_events.h"
#include "menu/tray.h"
#include "menu/tray_icon_image.h"
#include "platform/appindicator_tray.h"
#include "support/wait.h"
#include "tray_host.h"

namespace plavo_lib::menu {
namespace {

using platform::AppIndicatorTray;
using plavo_test::icon_window_in_tray_host;
using plavo_test::output_of;
using plavo_test::tray_host_holds_our_icon;

// Turns the main loop until `done` holds or `limit` has passed.
bool pump_until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10)) {
  // The default limit suits waits for the tray host; tests that repeat their mouse input until it
  // takes effect pass 20 seconds.
  return plavo_test::pump_until(done, limit);
}

// One menu entry as read back from GTK. A separator keeps the empty texts and key 0; key 0 on
// another item means that no accelerator is bound.
struct ShownItem {
  std::string label;
  std::string shown_accelerator;  // as the item draws it beside its label
  guint key = 0;
  GdkModifierType mods{};
  bool separator = false;
  // Borrowed from the menu without a reference, so it is valid only as long as the menu is.
  GtkWidget* widget = nullptr;
};

// The labels in `widget`, first to last.
void collect_labels(GtkWidget* widget, std::vector<GtkLabel*>& labels) {
  if (GTK_IS_LABEL(widget)) labels.push_back(GTK_LABEL(widget));
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  // Goes depth first in child order, so an item's own label comes before the one drawn beside it.
  for (GList* l = children; l; l = l->next) collect_labels(GTK_WIDGET(l->data), labels);
  // Frees only the list; the widgets still belong to their container.
  g_list_free(children);
}

// The item's label and the accelerator it draws: a second label beside the first as it reads;
// GTK's own accelerator label the one the item is bound to, in GTK's notation.
void read_item_texts(ShownItem& shown) {
  std::vector<GtkLabel*> labels;
  collect_labels(shown.widget, labels);
  if (labels.empty()) return;
  shown.label = gtk_label_get_text(labels.front());
  // A second label is taken word for word, such as "Strg+Umschalt+1". With a single GTK
  // accelerator label the text is worked out from key and mods, so the caller must have filled
  // those in first.
  if (labels.size() > 1) {
    shown.shown_accelerator = gtk_label_get_text(labels[1]);
  } else if (GTK_IS_ACCEL_LABEL(labels.front()) && shown.key != 0) {
    gchar* text = gtk_accelerator_get_label(shown.key, shown.mods);
    shown.shown_accelerator = text;
    g_free(text);
  }
}

std::vector<ShownItem> shown_items(GtkMenu* menu) {
  std::vector<ShownItem> items;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* l = children; l; l = l->next) {
    ShownItem item;
    item.widget = GTK_WIDGET(l->data);
    item.separator = GTK_IS_SEPARATOR_MENU_ITEM(l->data);
    if (!item.separator) {
      // The accelerator that the item is bound to.
      GList* closures = gtk_widget_list_accel_closures(item.widget);
      if (closures) {
        // Leads from the widget to its key: the closure names its accelerator group, and the group
        // is searched for the entry with this very closure. If an item had several closures, only
        // the first would be read.
        auto* closure = static_cast<GClosure*>(closures->data);
        GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
        GtkAccelKey* found = gtk_accel_group_find(
            group, [](GtkAccelKey*, GClosure* c, gpointer wanted) -> gboolean { return c == wanted; }, closure);
        if (found) {
          item.key = found->accel_key;
          item.mods = found->accel_mods;
        }
      }
      g_list_free(closures);
      // Comes after the accelerator lookup, because read_item_texts uses key and mods.
      read_item_texts(item);
    }
    items.push_back(item);
  }
  g_list_free(children);
  return items;
}

struct Recorded {
  std::vector<std::string> ids;
  int quits = 0;
};

std::unique_ptr<AppIndicatorTray> make_tray(Recorded& rec) {
  // The id is only a view, so it is copied into a string that stays valid after the callback.
  return std::make_unique<AppIndicatorTray>(platform::TrayEvents{
      [&rec](std::string_view id) { rec.ids.emplace_back(id); }, [&rec] { ++rec.quits; }});
}

// The result refers into `items`, which must live as long as it is used. If nothing matches, the
// test is marked as failed but goes on with an empty item, whose widget is null.
const ShownItem& labelled(const std::vector<ShownItem>& items, const std::string& label) {
  for (const auto& item : items) {
    if (item.label == label) return item;
  }
  // Static, so that the returned reference stays valid after the function ends.
  static const ShownItem none;
  ADD_FAILURE() << "no item " << label;
  return none;
}

struct Rgb {
  int r, g, b;
};

// The pixels of a window as the X server shows them.
std::vector<Rgb> window_pixels(const std::string& window) {
  // ImageMagick's txt format writes one line per pixel, and depth 8 keeps the values within 0 to
  // 255. If the command fails, there is no output and the result is empty.
  std::istringstream text(output_of("import -window " + window + " -depth 8 txt:- 2>/dev/null"));
  std::vector<Rgb> pixels;
  std::string line;
  while (std::getline(text, line)) {
    Rgb p{};
    const auto colon = line.find(": (");
    // A line such as "0,0: (255,255,255) #FFFFFF white" gives 255, 255, 255. The header line has
    // no ": (" and is skipped. A fourth value for alpha does no harm, since reading stops after
    // blue.
    if (colon != std::string::npos && std::sscanf(line.c_str() + colon, ": (%d,%d,%d", &p.r, &p.g, &p.b) == 3) {
      pixels.push_back(p);
    }
  }
  return pixels;
}

TEST(AppIndicatorTray, IconIsEmbeddedByTheTrayHostUntilTheTrayGoes) {
  Recorded rec;
  auto tray = make_tray(rec);
  ASSERT_TRUE(create_tray(*tray, settings::default_hotkeys()));
  EXPECT_TRUE(tray->has_icon("main"));
  EXPECT_FALSE(tray->has_icon("other"));
  EXPECT_EQ(app_indicator_get_status(tray->indicator()), APP_INDICATOR_STATUS_ACTIVE);
  EXPECT_STREQ(app_indicator_get_title(tray->indicator()), "Plavo");
  ASSERT_TRUE(pump_until(tray_host_holds_our_icon));

  // The tray host shows the image once drawn: white marks on the teal to blue-violet gradient.
  std::vector<Rgb> shown_pixels;
  // Holds shown_pixels by reference, so it judges the picture read last, also in the two colour
  // checks after the wait.
  auto any = [&](auto pred) { return std::any_of(shown_pixels.begin(), shown_pixels.end(), pred); };
  EXPECT_TRUE(pump_until([&] {
    // Read again on each turn, because the host may embed the window before anything is drawn in
    // it.
    shown_pixels = window_pixels(icon_window_in_tray_host());
    return any([](Rgb p) { return p.r > 240 && p.g > 240 && p.b > 240; });
  }));
  EXPECT_TRUE(any([](Rgb p) { return p.g > 120 && p.r < 60; }));  // teal
  EXPECT_TRUE(any([](Rgb p) { return p.b > 180 && p.g < 90; }));  // blue-violet

  // The image the indicator shows is the compiled-in one.
  const std::string file = app_indicator_get_icon(tray->indicator());
  GdkPixbuf* shown = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
  ASSERT_NE(shown, nullptr) << file;
  ASSERT_EQ(gdk_pixbuf_get_width(shown), kTrayIconSize);
  // A row of exactly four bytes per pixel has no padding, so the whole image can be compared as
  // one run of bytes.
  ASSERT_EQ(gdk_pixbuf_get_rowstride(shown), kTrayIconSize * 4);
  EXPECT_TRUE(std::equal(tray_icon_pixels().begin(), tray_icon_pixels().end(), gdk_pixbuf_read_pixels(shown)));
  g_object_unref(shown);

  // One icon "main" only.
  auto menu = build_tray_menu(*tray, settings::default_hotkeys());
  ASSERT_TRUE(menu);
  const TrayIconSpec spec{"main", "Plavo", tray_icon_pixels(), kTrayIconSize, kTrayIconSize};
  // The menu is a valid one, so the refusal can only come from the id "main" being taken.
  EXPECT_FALSE(tray->create_icon(spec, std::move(*menu)));

  tray.reset();
  EXPECT_TRUE(pump_until([] { return !tray_host_holds_our_icon(); }));
  // The icon file exists only for the indicator and must go with the tray.
  EXPECT_FALSE(g_file_test(file.c_str(), G_FILE_TEST_EXISTS));
}

// The texts of this process's tooltip windows that are on screen.
std::vector<std::string> shown_tooltips() {
  std::vector<std::string> texts;
  // A std::function, because the lambda has to call itself for the children of a container.
  std::function<void(GtkWidget*)> collect = [&](GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) texts.emplace_back(gtk_label_get_text(GTK_LABEL(widget)));
    if (GTK_IS_CONTAINER(widget)) {
      GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
      for (GList* l = children; l; l = l->next) collect(GTK_WIDGET(l->data));
      g_list_free(children);
    }
  };
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    auto* window = GTK_WINDOW(l->data);
    // A tooltip window can stay among the toplevels after it was hidden, so only a mapped one
    // counts as shown.
    if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_TOOLTIP && gtk_widget_get_mapped(GTK_WIDGET(window)))
      collect(GTK_WIDGET(window));
  }
  g_list_free(toplevels);
  return texts;
}

TEST(AppIndicatorTray, HoveringTheTrayHostsIconShowsItsTooltip) {
  Recorded rec;
  auto tray = make_tray(rec);
  ASSERT_TRUE(create_tray(*tray, settings::default_hotkeys()));
  ASSERT_TRUE(pump_until(tray_host_holds_our_icon));
  // The pointer comes to rest on the icon, as a user's does; moved again now and then, since the
  // first motion may reach the icon before it is drawn.
  const std::string icon = icon_window_in_tray_host();
  std::vector<std::string> shown;
  int moves = 0;
  EXPECT_TRUE(pump_until([&] {
    shown = shown_tooltips();
    // The pointer moves on turns 0, 100, 200 and so on, until a tooltip shows. As moves is already
    // raised when the position is worked out, x runs through 6, 7 and 5: each try ends on another
    // spot and is a real motion. It starts from 600, 600 so that the pointer enters the icon anew.
    if (shown.empty() && moves++ % 100 == 0)
      output_of("xdotool mousemove 600 600 sleep 0.1 mousemove --window " + icon + " " + std::to_string(5 + moves % 3) + " 6");
    return !shown.empty();
  }, std::chrono::seconds(20)));
  EXPECT_EQ(shown, std::vector<std::string>{"Plavo"});
  // Takes the pointer off the icon, so that the next test does not begin with a hover.
  output_of("xdotool mousemove 600 600");
}

TEST(AppIndicatorTray, LeftAndRightClickOnTheTrayHostsIconOpenTheMenu) {
  Recorded rec;
  auto tray = make_tray(rec);
  ASSERT_TRUE(create_tray(*tray, settings::default_hotkeys()));
  ASSERT_TRUE(pump_until(tray_host_holds_our_icon));
  const std::string icon = icon_window_in_tray_host();
  GtkWidget* const menu = GTK_WIDGET(tray->current_menu());
  for (const char* button : {"1", "3"}) {
    // Clicked again now and then, since the first click may come before the icon is drawn.
    int waits = 0;
    EXPECT_TRUE(pump_until([&] {
      // Clicks only while the menu is closed, since a click on the icon with the menu open could
      // close it again.
      if (!gtk_widget_get_mapped(menu) && waits++ % 100 == 0)
        output_of("xdotool mousemove --window " + icon + " 5 5 click " + button);
      return gtk_widget_get_mapped(menu);
    }, std::chrono::seconds(20))) << "button " << button;
    // The menu must be closed before the other button is tried; otherwise its wait would end at
    // once without any click.
    gtk_menu_popdown(GTK_MENU(menu));
    EXPECT_TRUE(pump_until([&] { return !gtk_widget_get_mapped(menu); })) << "button " << button;
  }
  // Opening the menu alone must not activate an item.
  EXPECT_TRUE(rec.ids.empty());
}

// A text property of this process's StatusNotifierItem, read over the session bus as a host reads
// it; asked again until the item is on the bus.
std::string item_property(const char* name) {
  // The item belongs to this process, so the connection's own unique name is the address to ask.
  // Caller and answerer share one main loop: a synchronous call would block the loop that has to
  // answer it.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return "(no session bus)";
  // Shared with every call in flight, so that a late answer finds it still there.
  auto answer = std::make_shared<std::optional<std::string>>();
  gint64 asked = 0;
  pump_until([&] {
    if (answer->has_value()) return true;
    // Microseconds: asks at most twice a second. With `asked` at 0 the first turn normally asks at
    // once. A call may take 2000 ms, so several can be in flight together.
    if (g_get_monotonic_time() - asked < 500000) return false;
    asked = g_get_monotonic_time();
    g_dbus_connection_call(
        bus, g_dbus_connection_get_unique_name(bus), "/org/ayatana/NotificationItem/de_plavo_Plavo",
        "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", name),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          // Takes over the heap copy of the shared pointer made for this call, so it is freed on
          // every way out, also when the call failed.
          std::unique_ptr<std::shared_ptr<std::optional<std::string>>> target(
              static_cast<std::shared_ptr<std::optional<std::string>>*>(data));
          GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
          // A failed call, for instance while the item is not yet on the bus, leaves the answer
          // empty, and the loop above asks again.
          if (reply == nullptr) return;
          GVariant* inner = nullptr;
          g_variant_get(reply, "(v)", &inner);
          if (g_variant_is_of_type(inner, G_VARIANT_TYPE_STRING)) **target = g_variant_get_string(inner, nullptr);
          g_variant_unref(inner);
          g_variant_unref(reply);
        },
        new std::shared_ptr<std::optional<std::string>>(answer));
    return false;
  });
  // Gives back only this function's reference.
  g_object_unref(bus);
  return answer->value_or("(no answer)");
}

TEST(AppIndicatorTray, TheStatusNotifierItemCarriesTheTitleHostsShowOnHover) {
  Recorded rec;
  auto tray = make_tray(rec);
  ASSERT_TRUE(create_tray(*tray, settings::default_hotkeys()));
  EXPECT_EQ(item_property("Title"), "Plavo");
}

TEST(AppIndicatorTray, MenuShowsTheItemsWithTheirAccelerators) {
  Recorded rec;
  auto tray = make_tray(rec);
  ASSERT_TRUE(create_tray(*tray, settings::default_hotkeys()));
  const auto items = shown_items(tray->current_menu());
  const auto entries = tray_menu_entries(settings::default_hotkeys());
  // Asserted, because the loop below reads both lists with the same index.
  ASSERT_EQ(items.size(), entries.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].separator, entries[i].kind == MenuEntryKind::Separator) << i;
    EXPECT_EQ(items[i].label, entries[i].label) << i;
    EXPECT_TRUE(gtk_widget_get_sensitive(items[i].widget)) << i;
  }
  const auto ctrl_shift = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  EXPECT_EQ(labelled(items, "Vollbild aufnehmen").key, GDK_KEY_1);
  EXPECT_EQ(labelled(items, "Vollbild aufnehmen").mods, ctrl_shift);
  EXPECT_EQ(labelled(items, "Bereich aufnehmen").key, GDK_KEY_2);
  EXPECT_EQ(labelled(items, "Bereich aufnehmen").mods, ctrl_shift);
  // The key value is the lower-case o although the shortcut is drawn with a capital O; Shift is
  // not among the modifiers.
  EXPECT_EQ(labelled(items, "Text / QR-Code erkennen").key, GDK_KEY_o);
  EXPECT_EQ(labelled(items, "Text / QR-Code erkennen").mods, GDK_CONTROL_MASK | GDK_MOD1_MASK);
  // These have no shortcut by default, so both the binding and the drawn text must be empty.
  for (const char* label : {"Bereich wiederholen", "Aktives Fenster aufnehmen", "Editor zeigen", "Einstellungen \u2026",
                            "Plavo beenden"}) {
    EXPECT_EQ(labelled(items, label).key, 0u) << label;
    EXPECT_EQ(labelled(items, label).shown_accelerator, "") << label;
  }
  // Written as the settings and welcome pages write the same shortcuts, whatever the desktop's language.
  EXPECT_EQ(labelled(items, "Vollbild aufnehmen").shown_accelerator, "Strg+Umschalt+1");
  EXPECT_EQ(labelled(items, "Bereich aufnehmen").shown_accelerator, "Strg+Umschalt+2");
  EXPECT_EQ(labelled(items, "Text / QR-Code erkennen").shown_accelerator, "Strg+Alt+O");
}

TEST(AppIndicatorTray, ClickedItemsReachTheHandlerAndQuitGoesToTheExit) {
  Recorded rec;
  auto tray = make_tray(rec);
  ASSERT_TRUE(create_tray(*tray, settings::default_hotkeys()));
  std::vector<std::string> expected;
  for (const auto& item : shown_items(tray->current_menu())) {
    if (item.separator || item.label == "Plavo beenden") continue;
    // Activates the item directly, so the menu need not be open.
    gtk_menu_item_activate(GTK_MENU_ITEM(item.widget));
  }
  // The expected ids come from the entries the menu is built from, in the same order, so a
  // missing, doubled or swapped event shows up.
  for (const auto& entry : tray_menu_entries(settings::default_hotkeys())) {
    if (entry.kind == MenuEntryKind::Action) expected.push_back(entry.id);
  }
  EXPECT_EQ(rec.ids, expected);
  EXPECT_EQ(rec.quits, 0);

  // The ids run their actions through the handler.
  std::vector<actions::Action> ran;
  for (const auto& id : rec.ids) handle_menu_event([&](actions::Action a) { ran.push_back(a); }, id);
  EXPECT_EQ(ran.size(), actions::kActionCount);
  // Pins one place in the order, the fourth action, so that an id leading to the wrong action is
  // noticed even when the count is right.
  EXPECT_EQ(ran[3], actions::Action::CaptureActiveWindow);

  // The temporary list lives until the end of this statement, which is long enough for the
  // reference that labelled returns.
  gtk_menu_item_activate(GTK_MENU_ITEM(labelled(shown_items(tray->current_menu()), "Plavo beenden").widget));
  EXPECT_EQ(rec.quits, 1);
  EXPECT_EQ(rec.ids.size(), expected.size());  // the quit item is no menu event
}

TEST(AppIndicatorTray, RefreshShowsChangedShortcutsOnTheSameIcon) {
  Recorded rec;
  auto tray = make_tray(rec);
  ASSERT_TRUE(create_tray(*tray, settings::default_hotkeys()));
  AppIndicator* const icon = tray->indicator();
  GtkMenu* const old_menu = tray->current_menu();
  EXPECT_EQ(labelled(shown_items(old_menu), "Editor zeigen").key, 0u);

  settings::Hotkeys changed = settings::default_hotkeys();
  // Bound as Super and Shift with e, but drawn as "Umschalt+Win+E": the text has its own order of
  // modifiers and calls Super "Win".
  changed.show_app = "Super+Shift+KeyE";
  changed.area = "Ctrl+Shift+Unreadable";  // shown without accelerator, the menu still builds
  changed.repeat_area = "Tab";              // readable, but no accelerator for GTK
  changed.active_window = "Alt+F4";
  ASSERT_TRUE(refresh_tray_menu(*tray, changed));
  EXPECT_EQ(tray->indicator(), icon);
  // Compared by address only; the old menu is not read again after the refresh.
  ASSERT_NE(tray->current_menu(), old_menu);
  const auto items = shown_items(tray->current_menu());
  EXPECT_EQ(labelled(items, "Editor zeigen").key, GDK_KEY_e);
  EXPECT_EQ(labelled(items, "Editor zeigen").mods, GDK_SUPER_MASK | GDK_SHIFT_MASK);
  EXPECT_EQ(labelled(items, "Editor zeigen").shown_accelerator, "Umschalt+Win+E");
  EXPECT_EQ(labelled(items, "Aktives Fenster aufnehmen").shown_accelerator, "Alt+F4");
  EXPECT_EQ(labelled(items, "Bereich wiederholen").shown_accelerator, "");
  EXPECT_EQ(labelled(items, "Bereich aufnehmen").key, 0u);
  EXPECT_EQ(labelled(items, "Bereich wiederholen").key, 0u);
  EXPECT_EQ(labelled(items, "Aktives Fenster aufnehmen").key, GDK_KEY_F4);
  EXPECT_EQ(labelled(items, "Aktives Fenster aufnehmen").mods, GDK_MOD1_MASK);
  EXPECT_EQ(labelled(items, "Vollbild aufnehmen").key, GDK_KEY_1);

  // A click in the new menu must still reach the callbacks that were given when the tray was made.
  gtk_menu_item_activate(GTK_MENU_ITEM(labelled(items, "Editor zeigen").widget));
  EXPECT_EQ(rec.ids, std::vector<std::string>{"show-app"});
  EXPECT_TRUE(pump_until(tray_host_holds_our_icon));
}

// What a StatusNotifierItem host reads of the menu: each item's own label, and its shortcut as
// keys that the host writes its own way.
TEST(AppIndicatorTray, TheExportedMenuCarriesTheLabelsAndTheShortcutsAsKeys) {
  Recorded rec;
  auto tray = make_tray(rec);
  ASSERT_TRUE(create_tray(*tray, settings::default_hotkeys()));
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  // Asks for the layout from the root item 0 down through all levels (-1). The "--" keeps gdbus
  // from taking -1 for an option, and timeout ends a call that gets no answer. The name is copied
  // into the string before the connection is given back.
  const std::string call = "timeout 5 gdbus call --session --dest " +
                           std::string(g_dbus_connection_get_unique_name(bus)) +
                           " --object-path /org/ayatana/NotificationItem/de_plavo_Plavo/Menu"
                           " --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]' 2>&1";
  g_object_unref(bus);
  // Asked from another process while this loop serves the menu.
  std::string layout;
  // The menu may not be on the bus yet, so it is asked for up to 20 times, with a pause of 250 ms
  // that keeps the loop turning.
  for (int i = 0; i < 20 && layout.find("Vollbild aufnehmen") == std::string::npos; ++i) {
    // The command runs on another thread while this one turns the loop. Waiting for it here
    // directly would stop the loop that must answer, and the command would run into its timeout.
    auto reply = std::async(std::launch::async, [&] { return output_of(call); });
    pump_until([&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    layout = reply.get();
    if (layout.find("Vollbild aufnehmen") == std::string::npos) plavo_test::pump_for(std::chrono::milliseconds(250));
  }
  for (const char* label : {"'Vollbild aufnehmen'", "'Bereich aufnehmen'", "'Text / QR-Code erkennen'"})
    EXPECT_NE(layout.find(std::string("'label': <") + label + ">"), std::string::npos) << label << "\n" << layout;
  EXPECT_NE(layout.find("[['Control', 'Shift', '1']]"), std::string::npos) << layout;
  EXPECT_NE(layout.find("[['Control', 'Alt', 'o']]"), std::string::npos) << layout;
  // The German text drawn in the menu must not leak into the export, where the shortcut travels as
  // key names.
  EXPECT_EQ(layout.find("Strg"), std::string::npos) << layout;
}

TEST(AppIndicatorTray, MenuBuiltOnAnotherThreadIsMadeOnTheMainLoop) {
  Recorded rec;
  auto tray = make_tray(rec);
  // Begins as an error, so the test cannot pass on a value that the worker never set.
  std::expected<std::unique_ptr<NativeMenu>, std::string> built = std::unexpected("not built");
  // Polled while the worker runs, hence atomic; `built` itself is read only after join().
  std::atomic<bool> done = false;
  std::thread worker([&] {
    built = build_tray_menu(*tray, settings::default_hotkeys());
    done = true;
  });
  // The worker waits for the loop, which only turns here.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Nothing has turned the loop so far, so a finished build here would mean that GTK was used on
  // the worker's thread.
  EXPECT_FALSE(done.load());
  EXPECT_TRUE(pump_until([&] { return done.load(); }));
  worker.join();
  ASSERT_TRUE(built) << built.error();
  // The menu goes on the main loop too, although the worker lets go of it.
  std::thread([&] { built->reset(); }).join();
  // Runs what the reset left for the main loop, while the tray still exists. FALSE means no
  // blocking, so it ends once nothing is ready.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST(AppIndicatorTray, RefreshWithoutIconDoesNothing) {
  Recorded rec;
  auto tray = make_tray(rec);
  // Having no icon to refresh counts as success, and the call must not create one.
  EXPECT_TRUE(refresh_tray_menu(*tray, settings::default_hotkeys()));
  EXPECT_FALSE(tray->has_icon("main"));
  EXPECT_EQ(tray->current_menu(), nullptr);
}

}  // namespace
}  // namespace plavo_lib::menu
