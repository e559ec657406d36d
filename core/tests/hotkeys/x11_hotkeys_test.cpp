// Global shortcuts on the real X server of the test session, pressed with xdotool as a user would.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would hide.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hotkeys/accelerator.h"
#include "hotkeys/hotkeys.h"
#include "platform/x11_hotkeys.h"
#include "platform/xkb_keycodes.h"
#include "support/wait.h"

namespace plavo_lib::actions {
// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of Action.
// Failure messages then show the action's id.
void PrintTo(Action action, std::ostream* out) { *out << action_id(action); }
}  // namespace plavo_lib::actions

namespace {

using namespace plavo_lib;
using actions::Action;
using namespace std::chrono_literals;

// GDK's own connection to the X server. There is a default display only once main has initialised
// GTK.
Display* xdisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

using plavo_test::pump_for;
using plavo_test::pump_until;

// A failed ASSERT leaves only this helper. The calling test is marked as failed but goes on.
void xdotool(const std::string& args) { ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args; }

// Takes the name as xset prints it, such as "Num Lock", which is not the key name "Num_Lock" that
// xdotool wants. The exit status is that of grep, so 0 means the lock is on.
bool lock_is_on(const std::string& name) {
  std::string command = "xset q | grep -q '" + name + ": *on'";
  return std::system(command.c_str()) == 0;
}

unsigned keycode_of(KeySym keysym) { return XKeysymToKeycode(xdisplay(), keysym); }

// Another program on the same display that grabs keys on the root window.
class OtherClient {
 public:
  // A connection of its own makes this a separate client for the server, and key grabs only
  // conflict between different clients. The null name stands for the display in DISPLAY.
  OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }
  // The server drops a client's grabs when its connection closes, so the scope of an OtherClient
  // also limits how long its keys are taken.
  ~OtherClient() { xcb_disconnect(connection_); }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  bool grab(unsigned keycode, std::uint16_t modifiers) {
    // The checked form lets xcb_request_check wait for the server's verdict. No error means the
    // grab was granted; a combination held by another client gives one.
    auto cookie = xcb_grab_key_checked(connection_, 0, root_, modifiers, static_cast<xcb_keycode_t>(keycode),
                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    std::free(error);
    return error == nullptr;
  }
  void ungrab_all() {
    xcb_ungrab_key(connection_, XCB_GRAB_ANY, root_, XCB_MOD_MASK_ANY);
    // Ungrabbing has no reply. Asking for the input focus makes a round trip, so the server has
    // handled the ungrab by the time this returns; the reply itself is just freed.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t root_;
};

constexpr std::uint16_t kControlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

class X11Hotkeys : public testing::Test {
 protected:
  void SetUp() override {
    auto made = platform::make_x11_shortcut_backend();
    ASSERT_TRUE(made) << made.error();
    backend = std::move(*made);
  }
  void TearDown() override {
    // The backend goes before the fixture's members do, as the handlers made in `apply` write to
    // `ran` through `this`. Pumping afterwards clears events still waiting in the main loop.
    backend.reset();
    pump_for(50ms);
  }
  std::vector<std::string> apply(const settings::Hotkeys& hotkeys) {
    return hotkeys::apply_hotkeys(*backend, hotkeys, [this](Action a) { ran.push_back(a); });
  }
  // Presses and releases `keys` and checks that exactly the actions `expected` ran.
  void press_expecting(const std::string& keys, const std::vector<Action>& expected) {
    ran.clear();
    xdotool("key " + keys);
    // With nothing expected there is no event to wait for, so a fixed time has to pass. Otherwise
    // the wait ends with the last expected action, and the short pump after it catches one that
    // runs too often.
    if (expected.empty())
      pump_for(300ms);
    else
      pump_until([&] { return ran.size() >= expected.size(); }, 20s);
    pump_for(50ms);
    EXPECT_EQ(ran, expected) << keys;
  }

  std::unique_ptr<hotkeys::ShortcutBackend> backend;
  std::vector<Action> ran;
};

TEST_F(X11Hotkeys, EveryKeyCodeFindsItsKeyOnAUsKeyboard) {
  auto keycodes = platform::XkbKeycodes::read(xdisplay());
  std::set<unsigned> seen;
  for (auto code : hotkeys::key_codes()) {
    auto keycode = keycodes.keycode(code);
    ASSERT_TRUE(keycode) << code;
    // Two codes on one keycode would make their shortcuts collide, so each keycode may turn up
    // once.
    EXPECT_TRUE(seen.insert(*keycode).second) << code << " shares keycode " << *keycode;
  }
  // Where the US layout types a symbol with the key, that symbol's key is the one found.
  const std::map<std::string, KeySym> typed = {
      {"KeyA", XK_a},          {"KeyM", XK_m},           {"KeyQ", XK_q},         {"KeyY", XK_y},
      {"KeyZ", XK_z},          {"Digit0", XK_0},         {"Digit1", XK_1},       {"Digit9", XK_9},
      {"F1", XK_F1},           {"F12", XK_F12},          {"Backquote", XK_grave}, {"Minus", XK_minus},
      {"Equal", XK_equal},     {"BracketLeft", XK_bracketleft}, {"BracketRight", XK_bracketright},
      {"Backslash", XK_backslash}, {"Semicolon", XK_semicolon}, {"Quote", XK_apostrophe},
      {"Comma", XK_comma},     {"Period", XK_period},    {"Slash", XK_slash},    {"Escape", XK_Escape},
      {"Tab", XK_Tab},         {"Enter", XK_Return},     {"Space", XK_space},    {"Backspace", XK_BackSpace},
      {"Insert", XK_Insert},   {"Delete", XK_Delete},    {"Home", XK_Home},      {"End", XK_End},
      {"PageUp", XK_Prior},    {"PageDown", XK_Next},    {"ArrowUp", XK_Up},     {"ArrowDown", XK_Down},
      {"ArrowLeft", XK_Left},  {"ArrowRight", XK_Right}, {"PrintScreen", XK_Print}, {"ScrollLock", XK_Scroll_Lock},
      {"Pause", XK_Pause},     {"ContextMenu", XK_Menu}, {"Numpad0", XK_KP_0},   {"Numpad5", XK_KP_5},
      {"NumpadDecimal", XK_KP_Delete}, {"NumpadAdd", XK_KP_Add}, {"NumpadSubtract", XK_KP_Subtract},
      {"NumpadMultiply", XK_KP_Multiply}, {"NumpadDivide", XK_KP_Divide}, {"NumpadEnter", XK_KP_Enter},
  };
  // The two sides find the key in different ways, one by the code's name and the other by the
  // symbol the current layout puts on it.
  for (const auto& [code, keysym] : typed) EXPECT_EQ(keycodes.keycode(code), keycode_of(keysym)) << code;
}

TEST_F(X11Hotkeys, DefaultShortcutsRunTheirActionOncePerPress) {
  EXPECT_TRUE(apply(settings::default_hotkeys()).empty());
  press_expecting("ctrl+shift+1", {Action::CaptureFullscreen});
  press_expecting("ctrl+shift+2", {Action::CaptureArea});
  press_expecting("ctrl+alt+o", {Action::RecognizeText});
  // One modifier too few here and one too many in the next line: neither may set off the
  // full-screen shortcut.
  press_expecting("ctrl+1", {});
  press_expecting("ctrl+shift+alt+1", {});

  // Held down past the key repeat delay, released later: one action, on the press.
  ran.clear();
  xdotool("keydown ctrl+shift+2");
  ASSERT_TRUE(pump_until([&] { return !ran.empty(); }, 20s));
  pump_for(1200ms);
  EXPECT_EQ(ran, std::vector<Action>{Action::CaptureArea});
  xdotool("keyup ctrl+shift+2");
  pump_for(300ms);
  EXPECT_EQ(ran, std::vector<Action>{Action::CaptureArea});
}

TEST_F(X11Hotkeys, HandlerHearsPressAndRelease) {
  std::vector<hotkeys::KeyEvent> heard;
  // Registered with the backend directly, since the handlers that `apply` sets up act on presses
  // and would hide the release.
  ASSERT_TRUE(backend->register_shortcut("Super+F5", [&](hotkeys::KeyEvent e) { heard.push_back(e); }));
  xdotool("key super+F5");
  pump_until([&] { return heard.size() >= 2; }, 20s);
  EXPECT_EQ(heard, (std::vector{hotkeys::KeyEvent::Pressed, hotkeys::KeyEvent::Released}));
}

TEST_F(X11Hotkeys, ShortcutsWorkInEveryLockState) {
  // A key grab matches its modifiers exactly, and Num Lock and Caps Lock count as modifiers. Each
  // shortcut therefore has to work in all four combinations of the two locks.
  settings::Hotkeys hotkeys;
  hotkeys.fullscreen = "CmdOrCtrl+Shift+1";
  hotkeys.any_window = "Shift+PrintScreen";
  hotkeys.show_app = "Control+Alt+KeyY";
  ASSERT_TRUE(apply(hotkeys).empty());
  const std::vector<std::vector<std::string>> lock_states = {{}, {"Num_Lock"}, {"Caps_Lock"}, {"Num_Lock", "Caps_Lock"}};
  const std::map<std::string, std::string> lock_names = {{"Num_Lock", "Num Lock"}, {"Caps_Lock", "Caps Lock"}};
  for (const auto& locks : lock_states) {
    for (const auto& lock : locks) {
      xdotool("key " + lock);
      ASSERT_TRUE(lock_is_on(lock_names.at(lock))) << lock;
    }
    press_expecting("ctrl+shift+1", {Action::CaptureFullscreen});
    press_expecting("shift+Print", {Action::CaptureAnyWindow});
    press_expecting("ctrl+alt+y", {Action::ShowApp});
    // A second press switches the lock off again, so the next state starts with both off. The
    // locks belong to the X server and would otherwise carry over into other tests.
    for (const auto& lock : locks) xdotool("key " + lock);
  }
}

TEST_F(X11Hotkeys, RefusedEntriesAreReportedAndTheOthersWork) {
  settings::Hotkeys hotkeys;
  // Spelled differently from the next entry but parsed to the same keys, so duplicates are found
  // by combination and not by text. The earlier entry keeps the keys.
  hotkeys.fullscreen = "Control+Shift+Digit1";
  hotkeys.area = "CmdOrCtrl+Shift+1";  // the same keys as the entry before
  hotkeys.repeat_area = "Control+Bogus";
  hotkeys.any_window = "";
  hotkeys.ocr = "Alt+F7";
  // Each failure is the accelerator as written, a colon and the reason, so the empty entry yields
  // a text that starts with the colon.
  EXPECT_EQ(apply(hotkeys), (std::vector<std::string>{
                                "CmdOrCtrl+Shift+1: Kürzel ist schon für eine andere Aktion registriert",
                                "Control+Bogus: Unbekannte Taste „Bogus“",
                                ": Kürzel ist leer",
                            }));
  press_expecting("ctrl+shift+1", {Action::CaptureFullscreen});
  press_expecting("alt+F7", {Action::RecognizeText});

  // Applying settings without entries still releases the old grabs, which another client's
  // successful grab proves.
  EXPECT_TRUE(apply(settings::Hotkeys{}).empty());
  OtherClient other;
  EXPECT_TRUE(other.grab(keycode_of(XK_1), kControlShift));
}

TEST_F(X11Hotkeys, ACombinationTakenByAnotherProgramFailsAndTheOthersWork) {
  OtherClient other;
  // Taken only with both locks on: the refusal comes after the other lock states were grabbed.
  ASSERT_TRUE(other.grab(keycode_of(XK_1), kControlShift | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2));
  // One taken lock state out of four is enough to refuse the whole shortcut, and it is reported
  // once.
  EXPECT_EQ(apply(settings::default_hotkeys()),
            std::vector<std::string>{"CmdOrCtrl+Shift+1: Kürzel wird schon von einem anderen Programm verwendet"});
  press_expecting("ctrl+shift+2", {Action::CaptureArea});
  press_expecting("ctrl+shift+1", {});
  // Nothing of the refused shortcut stays grabbed.
  EXPECT_TRUE(other.grab(keycode_of(XK_1), kControlShift));
  // With the combination taken at the start and the one just above, this is the third lock state
  // that the other client can hold.
  EXPECT_TRUE(other.grab(keycode_of(XK_1), kControlShift | XCB_MOD_MASK_2));
}

TEST_F(X11Hotkeys, SuspendReleasesEveryGrabAndApplyingRestoresThem) {
  ASSERT_TRUE(apply(settings::default_hotkeys()).empty());
  {
    // The closing brace disconnects this client, so its attempt leaves nothing behind for the
    // steps that follow.
    OtherClient other;
    EXPECT_FALSE(other.grab(keycode_of(XK_2), kControlShift));
  }
  hotkeys::suspend_hotkeys(*backend);
  press_expecting("ctrl+shift+2", {});
  {
    OtherClient other;
    EXPECT_TRUE(other.grab(keycode_of(XK_2), kControlShift));
    // The text shortcut is tried in its Caps Lock form, to show that the variants for the locks
    // are released along with the plain grab.
    EXPECT_TRUE(other.grab(keycode_of(XK_o), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK));
    // Waits for the server to give the keys up. The backend grabs the same ones right after, and
    // closing the connection alone would not wait.
    other.ungrab_all();
  }
  ASSERT_TRUE(apply(settings::default_hotkeys()).empty());
  press_expecting("ctrl+shift+2", {Action::CaptureArea});
  // Applying again registers the same shortcuts anew, without refusing them as taken.
  ASSERT_TRUE(apply(settings::default_hotkeys()).empty());
  press_expecting("ctrl+shift+2", {Action::CaptureArea});
}

}  // namespace

// A main of its own, because GTK has to be ready before a fixture asks for the display. GoogleTest
// takes its own flags out of argv first, and without a display the program ends with 1 before any
// test runs.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) return 1;
  return RUN_ALL_TESTS();
}
