// Real pages in WebKitGTK on the virtual display call the core through ipc://localhost.

#include <gtest/gtest.h>
// After GoogleTest: X11's macros (None, Bool) would rename its words.
#include <gdk/gdkx.h>

#include "framework/errors.h"
#include "support/file_chooser.h"
#include "support/temp_folder.h"
#include "support/test_app.h"
#include "support/x11_props.h"

#include <filesystem>

namespace {

using nlohmann::json;
using plavo_test::PageHarness;


// Each test gets a harness of its own, so windows and reports never carry over. A test opens a
// page under a label, runs one of the page's named cases and compares the JSON the page reports
// back.
class IpcPage : public ::testing::Test {
 protected:
  PageHarness harness;
};

TEST_F(IpcPage, InjectedGlobalsNameTheWindowAndTheEndpoint) {
  harness.open("editor");
  EXPECT_EQ(harness.report("editor", "loaded"), (json{{"label", "editor"}, {"ipc", "ipc://localhost/"}}));
}

TEST_F(IpcPage, RawBodyOf33MegabytesComesBackByteForByte) {
  std::size_t received = 0;
  // This test needs its own command handler and so builds a second harness in place of the
  // fixture's. The handler returns true only for a call it has answered.
  PageHarness sized(plavo_test::test_assets(), [&](plavo_lib::framework::Invoke& call) {
    if (call.command != "echo_raw") return false;
    auto& bytes = std::get<plavo_lib::framework::Bytes>(call.body);
    // A body of the wrong length is left unanswered and received stays 0, so the check after the
    // run fails as well.
    if (bytes.size() != 33u * 1024 * 1024) return false;
    received = bytes.size();
    bool pattern = true;
    // The multiplier is odd, so the pattern repeats only every 256 bytes: 7, 38, 69 and so on.
    // Bytes lost or moved within the body show up unless the shift is a multiple of 256.
    for (std::size_t i = 0; pattern && i < bytes.size(); ++i) pattern = bytes[i] == static_cast<std::uint8_t>(i * 31 + 7);
    EXPECT_TRUE(pattern) << "body arrived changed";
    // The buffer is moved into the answer, so its size has to be noted and its content checked
    // before this line.
    call.responder.bytes(std::move(bytes));
    return true;
  });
  sized.open("editor");
  auto result = sized.run_case("editor", "raw");
  EXPECT_EQ(received, 33u * 1024 * 1024);
  EXPECT_EQ(result, (json{{"status", 200}, {"length", 33 * 1024 * 1024}, {"same", true}}));
}

TEST_F(IpcPage, HeaderWithNonAsciiPathArrivesPercentEncodedAndBodyRaw) {
  harness.open("pin-4");
  auto result = harness.run_case("pin-4", "params");
  ASSERT_EQ(result["status"], 200) << result.dump();
  // 254 and 255 never occur in UTF-8, so a body treated as text on the way would not arrive like
  // this.
  EXPECT_EQ(result["data"]["bytes"], (json{0, 1, 254, 255}));
  auto header = result["data"]["header"].get<std::string>();
  // The page percent-encodes the UTF-8 bytes of the path: ü is C3 BC, and the six bytes looked for
  // below are two characters of three bytes each.
  EXPECT_NE(header.find("M%C3%BCll"), std::string::npos) << header;
  EXPECT_NE(header.find("%E6%9D%B1%E4%BA%AC"), std::string::npos) << header;
}

TEST_F(IpcPage, BlobBodyArrivesAsItsBytes) {
  harness.open("editor");
  auto result = harness.run_case("editor", "blob");
  ASSERT_EQ(result["status"], 200) << result.dump();
  // The zero in the middle would end the body early if it were handled as a C string.
  EXPECT_EQ(result["data"]["bytes"], (json{137, 80, 0, 255}));
  EXPECT_EQ(result["data"]["header"], "%7B%7D");
}

TEST_F(IpcPage, JsonBodyAndAnswerKeepTheirValues) {
  harness.open("settings");
  auto result = harness.run_case("settings", "json");
  // The emoji lies outside the 16-bit range, where JavaScript needs two units for one character,
  // and 2.5 and null must not become an integer or vanish.
  EXPECT_EQ(result, (json{{"status", 200},
                          {"data", {{"text", "Grüße 😀"}, {"list", {1, 2.5, nullptr}}, {"nested", {{"ok", true}}}}}}));
}

TEST_F(IpcPage, RejectionsCarryTheirTexts) {
  using namespace plavo_lib::framework;
  struct Case {
    std::string label;
    json expected;
  };
  // The two labels together show the order of the checks. Permission comes first: "fremd" is told
  // "not allowed" even for a command that is not supported or lacks its key. Only a permitted
  // label such as "editor" gets as far as those more exact texts.
  const Case cases[] = {
      {"editor",
       {{"unknown", {{"status", 400}, {"data", unknown_command_text("no_such_command")}}},
        {"notAllowed", {{"status", 400}, {"data", not_allowed_text("plugin:window|set_position", "editor")}}},
        {"unsupported", {{"status", 400}, {"data", not_supported_text("plugin:tray|new")}}},
        {"missingKey", {{"status", 400}, {"data", missing_key_text("plugin:event|listen", "event")}}},
        {"own", {{"status", 200}, {"data", {{"x", 1}}}}}}},
      // A label outside the six patterns is refused every plug-in command, but not the program's own.
      {"fremd",
       {{"unknown", {{"status", 400}, {"data", unknown_command_text("no_such_command")}}},
        {"notAllowed", {{"status", 400}, {"data", not_allowed_text("plugin:window|set_position", "fremd")}}},
        {"unsupported", {{"status", 400}, {"data", not_allowed_text("plugin:tray|new", "fremd")}}},
        {"missingKey", {{"status", 400}, {"data", not_allowed_text("plugin:event|listen", "fremd")}}},
        {"own", {{"status", 200}, {"data", {{"x", 1}}}}}}},
  };
  for (const auto& c : cases) {
    harness.open(c.label);
    EXPECT_EQ(harness.run_case(c.label, "rejections"), c.expected) << c.label;
  }
}

// The application's own queries: version, name and identifier from the manifest.
TEST_F(IpcPage, AppQueriesAnswerFromTheManifest) {
  harness.open("welcome");
  // Wraps the expected data in the form the page reports for a successful call.
  const auto ok = [](json data) { return json{{"status", 200}, {"data", std::move(data)}}; };
  EXPECT_EQ(harness.run_case("welcome", "app"),
            (json{{"version", ok("0.1.1")},
                  {"framework_version", ok("0.1.1")},
                  {"name", ok("Plavo")},
                  {"identifier", ok("de.plavo.Plavo")},
                  {"bundle_type", ok(nullptr)},
                  {"supports_multiple_windows", ok(true)},
                  {"register_listener", ok(nullptr)},
                  {"remove_listener", ok(nullptr)},
                  {"without_event",
                   {{"status", 400},
                    {"data", plavo_lib::framework::missing_key_text("plugin:app|register_listener", "event")}}}}));
}

TEST_F(IpcPage, PluginCommandActsOnTheCallingWindow) {
  auto window = harness.open("pin-9");
  EXPECT_EQ(harness.run_case("pin-9", "plugin"), (json{{"status", 200}, {"data", nullptr}}));
  // The answer to the page does not wait for the display to apply the new size, so the size is
  // polled until it is there.
  ASSERT_TRUE(plavo_test::pump_until([&] {
    auto size = window->size();
    return size && size->width == 333 && size->height == 222;
  }, std::chrono::seconds(5)));
}

TEST_F(IpcPage, PolicyBlocksInlineScriptsAndOtherAddresses) {
  harness.open("editor");
  auto result = harness.run_case("editor", "csp");
  EXPECT_EQ(result["inlineRan"], false);
  EXPECT_EQ(result["fetchBlocked"], true);
  EXPECT_EQ(result["otherSchemeBlocked"], true);
  // Images may come from data: addresses under the policy, so this one loads and shows that the
  // blocks above are not simply a page that loads nothing.
  EXPECT_EQ(result["dataImage"], "geladen");
  auto violations = result["violations"].dump();
  // The policy has no script-src of its own. Scripts fall under default-src, but the violation
  // report names the directive that took effect.
  EXPECT_NE(violations.find("script-src"), std::string::npos) << violations;
  EXPECT_NE(violations.find("connect-src http://127.0.0.1:9"), std::string::npos) << violations;

  // An inline script in the document itself does not run either.
  harness.open("welcome", "inline.html");
  EXPECT_EQ(harness.run_case("welcome", "where")["inlineRan"], false);
}

TEST_F(IpcPage, NavigationToAnotherOriginIsRefused) {
  harness.open("thumbnail");
  harness.run_case("thumbnail", "navigate");
  // A refused navigation gives no event to wait for, so the test allows a fixed time in which a
  // wrong one would have happened.
  plavo_test::pump_for(std::chrono::milliseconds(800));
  // The answer also shows that the old page is still alive and able to run a case.
  auto where = harness.run_case("thumbnail", "where");
  EXPECT_EQ(where["href"], "plavo://localhost/index.html?label=thumbnail");
}

// A number beyond any display would be rounded into an int that cannot hold it.
TEST_F(IpcPage, BoundsBeyondAnyDisplayAreRefused) {
  harness.open("pin-1");
  // The usable bounds get 200, which shows that the command is permitted and that the 400s come
  // from the numbers themselves.
  EXPECT_EQ(harness.run_case("pin-1", "bounds"),
            (json{{"usable", 200}, {"bounds", {400, 400, 400, 400, 400}}, {"shape", {400, 400, 400, 400, 400}}}));
}

TEST_F(IpcPage, EventsReachEveryListeningPage) {
  for (auto label : {"pin-1", "pin-2", "pin-3"}) harness.open(label);
  // "pin-1" and "pin-2" listen, "pin-3" does not.
  auto a = harness.run_case("pin-1", "listen");
  auto b = harness.run_case("pin-2", "listen");
  EXPECT_EQ(a["ping"]["status"], 200);
  EXPECT_NE(a["ping"]["data"], b["ping"]["data"]) << "listener ids are the core's and differ";

  harness.app().emit("ping", {{"n", 1}});
  // The windows receive the event separately, so the test waits for both before reading either.
  ASSERT_TRUE(plavo_test::pump_until([&] { return !harness.report("pin-1", "event").is_null() &&
                                                  !harness.report("pin-2", "event").is_null(); }));
  auto got = harness.report("pin-1", "event");
  EXPECT_EQ(got["event"], "ping");
  // 7 is the page's own number for its callback, while id is the one the core gave out when the
  // page began to listen. The event has to carry both.
  EXPECT_EQ(got["handler"], 7);
  EXPECT_EQ(got["id"], a["ping"]["data"]);
  EXPECT_EQ(got["payload"], (json{{"n", 1}}));

  // A page's emit reaches every window's listeners; emit_to only the target's.
  harness.clear_report("pin-1", "event");
  harness.clear_report("pin-2", "event");
  harness.run_case("pin-3", "emit");
  ASSERT_TRUE(plavo_test::pump_until([&] { return !harness.report("pin-1", "event").is_null() &&
                                                  !harness.report("pin-2", "event").is_null(); }));
  EXPECT_EQ(harness.report("pin-2", "event")["payload"], (json{{"from", "pin-3"}}));

  harness.clear_report("pin-1", "event");
  harness.clear_report("pin-2", "event");
  harness.run_case("pin-3", "emitTo");
  ASSERT_TRUE(plavo_test::pump_until([&] { return !harness.report("pin-2", "event").is_null(); }));
  // Once pin-2 has its event, a wrongly sent copy for the other two could still be on its way. The
  // extra time lets it arrive before their silence is checked.
  plavo_test::pump_for(std::chrono::milliseconds(300));
  EXPECT_EQ(harness.report("pin-2", "event")["payload"], "nur pin-2");
  EXPECT_TRUE(harness.report("pin-1", "event").is_null());
  EXPECT_TRUE(harness.report("pin-3", "event").is_null());
}

TEST_F(IpcPage, FocusReachesTheWindowsOwnListeners) {
  auto a = harness.open("pin-1");
  auto b = harness.open("pin-2");
  harness.run_case("pin-1", "listen");
  harness.run_case("pin-2", "listen");
  // pin-2 takes the focus first, so that giving it to pin-1 is a real change. The pause and the
  // clearing then remove what pin-1 heard up to here.
  ASSERT_TRUE(b->set_focus());
  plavo_test::pump_for(std::chrono::milliseconds(300));
  harness.clear_report("pin-1", "event");
  ASSERT_TRUE(a->set_focus());
  ASSERT_TRUE(plavo_test::pump_until([&] {
    // All reports are searched, since the focus event need not be the latest one.
    for (auto& e : harness.reports("pin-1", "event"))
      if (e["event"] == "plavo://focus") return true;
    return false;
  }, std::chrono::seconds(5)));
  for (auto& e : harness.reports("pin-1", "event")) EXPECT_EQ(e["handler"], 8);
}

}  // namespace

namespace {

// The desktop's file dialog answers the page: the chosen path, or null when cancelled.
TEST_F(IpcPage, SaveDialogAnswersTheChosenPathOrNull) {
  TempFolder folder("plavo-dialog");
  harness.open("editor");
  struct Case {
    const char* key;
    json answer;
  };
  // The test types no name, so Return accepts the one the dialog already offers, and Escape
  // cancels, which the page sees as null with status 200, not as an error.
  const Case cases[] = {{"Return", (folder.path() / "Bild 1.png").string()}, {"Escape", nullptr}};
  for (const auto& c : cases) {
    harness.clear_report("editor", "saveDialog");
    // run_case would wait for a result that comes only after the dialog is closed, so the case is
    // started directly. The path is dumped as JSON to make it a quoted script string.
    harness.app().get_window("editor")->eval("window.runCase('saveDialog', " + json(folder.path().string()).dump() +
                                             ")");
    // A choice made before the dialog lists its folder names a file in the folder it showed before.
    GtkWindow* dialog = nullptr;
    ASSERT_TRUE(plavo_test::pump_until([&] {
      dialog = plavo_test::shown_file_chooser("Speichern unter");
      return dialog && plavo_test::shown_folder(dialog) == folder.path();
    })) << c.key << " " << harness.report("editor", "saveDialog").dump();
    // xdotool sends the key to whichever window has the focus, so the dialog must be the active
    // one first.
    ASSERT_TRUE(plavo_test::activate_window(GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(dialog))), true)) << c.key;
    // The key goes to GTK's focus once GTK knows the window is active.
    ASSERT_TRUE(plavo_test::pump_until([&] { return gtk_window_is_active(dialog); })) << c.key;
    plavo_test::run_command(std::string("timeout 10 xdotool key ") + c.key);
    ASSERT_TRUE(plavo_test::pump_until([&] { return !harness.report("editor", "saveDialog").is_null(); })) << c.key;
    EXPECT_EQ(harness.report("editor", "saveDialog"), (json{{"status", 200}, {"data", c.answer}})) << c.key;
  }
}

}  // namespace
