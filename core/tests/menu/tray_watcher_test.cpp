// The tray icon when a StatusNotifierWatcher comes and goes on the session bus: the item host
// shows the item, or the tray host shows the XEmbed icon, never both.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "late_indicator_bus.h"
#include "menu/tray.h"
#include "platform/appindicator_tray.h"
#include "support/wait.h"
#include "tray_host.h"

namespace plavo_lib::menu {
namespace {

using namespace std::chrono_literals;
using plavo_test::LateIndicatorBus;
using plavo_test::pump_until;
using plavo_test::tray_host_holds_our_icon;

constexpr const char* kWatcherXml =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
    "</interface></node>";

// Stands in for the watcher of a StatusNotifierItem host, which no package of the virtual session
// offers: owns the watcher's name on a connection of its own and takes every item that registers.
class FakeStatusNotifierWatcher {
 public:
  FakeStatusNotifierWatcher() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    bus_ = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (bus_ == nullptr) return;
    node_ = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    static const GDBusInterfaceVTable vtable{
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           GDBusMethodInvocation* invocation, gpointer self) {
          const gchar* item = nullptr;
          g_variant_get(parameters, "(&s)", &item);
          static_cast<FakeStatusNotifierWatcher*>(self)->items.emplace_back(item);
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus_, "/StatusNotifierWatcher", node_->interfaces[0], &vtable, this, nullptr,
                                      nullptr);
    // The name is ours once this returns, before the tray's next question.
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply != nullptr) {
      guint32 result = 0;
      g_variant_get(reply, "(u)", &result);
      owned_ = result == 1;  // the primary owner
      g_variant_unref(reply);
    }
  }
  // Closing the connection gives the name back.
  ~FakeStatusNotifierWatcher() {
    if (bus_ != nullptr) {
      g_dbus_connection_close_sync(bus_, nullptr, nullptr);
      g_object_unref(bus_);
    }
    if (node_ != nullptr) g_dbus_node_info_unref(node_);
  }
  FakeStatusNotifierWatcher(const FakeStatusNotifierWatcher&) = delete;
  FakeStatusNotifierWatcher& operator=(const FakeStatusNotifierWatcher&) = delete;

  bool owned() const { return owned_; }
  std::vector<std::string> items;  // the item paths registered, in order

 private:
  GDBusConnection* bus_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  bool owned_ = false;
};

std::unique_ptr<platform::AppIndicatorTray> new_tray() {
  auto tray = std::make_unique<platform::AppIndicatorTray>(platform::TrayEvents{});
  EXPECT_TRUE(create_tray(*tray, settings::default_hotkeys()));
  return tray;
}

// The tray host holds no icon of ours at any moment for a while.
bool tray_host_stays_without_our_icon() {
  bool shown = false;
  pump_until([&] { return shown = shown || tray_host_holds_our_icon(); }, 1500ms);
  return !shown;
}

constexpr const char* kItemPath = "/org/ayatana/NotificationItem/de_plavo_Plavo";

TEST(TrayWatcher, WatcherAtStartTakesTheItemAndNoXEmbedIconShowsUntilItGoes) {
  auto watcher = std::make_unique<FakeStatusNotifierWatcher>();
  ASSERT_TRUE(watcher->owned());
  auto tray = new_tray();
  ASSERT_TRUE(pump_until([&] { return !watcher->items.empty(); }, 10s));
  EXPECT_EQ(watcher->items, std::vector<std::string>{kItemPath});
  EXPECT_TRUE(tray_host_stays_without_our_icon());

  watcher.reset();
  EXPECT_TRUE(pump_until(tray_host_holds_our_icon, 10s));

  // A watcher coming back takes the item again, and the XEmbed icon goes.
  FakeStatusNotifierWatcher again;
  ASSERT_TRUE(again.owned());
  EXPECT_TRUE(pump_until([&] { return !again.items.empty() && !tray_host_holds_our_icon(); }, 10s));
  EXPECT_TRUE(tray_host_stays_without_our_icon());
}

TEST(TrayWatcher, WatcherRightAfterTheStartHidesTheXEmbedIconShownAtOnce) {
  auto tray = new_tray();
  // Before the loop turns: the indicator library finds this watcher when it first looks.
  FakeStatusNotifierWatcher watcher;
  ASSERT_TRUE(watcher.owned());
  ASSERT_TRUE(pump_until([&] { return !watcher.items.empty(); }, 10s));
  EXPECT_TRUE(pump_until([] { return !tray_host_holds_our_icon(); }, 10s));
  EXPECT_TRUE(tray_host_stays_without_our_icon());
}

TEST(TrayWatcher, WatcherAfterTheIconIsEmbeddedTakesItsPlace) {
  auto tray = new_tray();
  ASSERT_TRUE(pump_until(tray_host_holds_our_icon, 10s));
  {
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.owned());
    EXPECT_TRUE(pump_until([&] { return !watcher.items.empty() && !tray_host_holds_our_icon(); }, 10s));
    EXPECT_EQ(watcher.items, std::vector<std::string>{kItemPath});
    EXPECT_TRUE(tray_host_stays_without_our_icon());
  }
  EXPECT_TRUE(pump_until(tray_host_holds_our_icon, 10s));
  tray.reset();
  EXPECT_TRUE(pump_until([] { return !tray_host_holds_our_icon(); }, 10s));
}

// The library then asks for the watcher's proxy without a connection and never registers that
// item; the tray makes a new indicator, whose item the watcher takes.
TEST(TrayWatcher, IndicatorThatSeesTheWatcherBeforeItHasItsBusIsMadeAgain) {
  FakeStatusNotifierWatcher watcher;
  ASSERT_TRUE(watcher.owned());
  LateIndicatorBus late;
  auto tray = new_tray();
  late.stop_holding();
  ASSERT_TRUE(pump_until([&] { return late.asked_for_proxy_without_bus(); }, 10s));
  late.release();
  ASSERT_TRUE(pump_until([&] { return !watcher.items.empty(); }, 30s));
  EXPECT_EQ(watcher.items, std::vector<std::string>{kItemPath});
  EXPECT_TRUE(tray_host_stays_without_our_icon());
}

// When the new indicator fares no better, the icon shows in the tray host.
TEST(TrayWatcher, IndicatorThatNeverGetsItsBusShowsTheXEmbedIcon) {
  FakeStatusNotifierWatcher watcher;
  ASSERT_TRUE(watcher.owned());
  LateIndicatorBus late;
  auto tray = new_tray();
  EXPECT_TRUE(pump_until(tray_host_holds_our_icon, 40s));
  EXPECT_TRUE(late.asked_for_proxy_without_bus());
  EXPECT_EQ(late.held(), 2u);
  EXPECT_TRUE(watcher.items.empty());
  tray.reset();
  EXPECT_TRUE(pump_until([] { return !tray_host_holds_our_icon(); }, 10s));
}

}  // namespace
}  // namespace plavo_lib::menu
