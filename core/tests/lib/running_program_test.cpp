// The running program as a user meets it: its icon in the tray host, its shortcuts on the keyboard
// and the quit item of its menu.

#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would hide.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "framework/web_processes.h"
#include "plavo_process.h"
#include "settings/settings_json.h"
#include "support/x11_props.h"
#include "support/xtest_input.h"

namespace {

using namespace std::chrono_literals;
using plavo_test::Plavo;
using plavo_test::run_command;
using plavo_test::slurp;
using plavo_test::wait_for;

// The program's icon window "Plavo" that the tray host (trayer) has taken in, out of the root
// window; empty when there is none. The editor of that title is far larger.
std::string tray_icon_window() {
  std::istringstream ids(run_command("timeout 5 xdotool search --name '^Plavo$' 2>/dev/null"));
  for (std::uint64_t id = 0; ids >> id;) {
    if (auto g = plavo_test::x_geometry(id); !g || g->width > 100) continue;
    std::istringstream family(run_command("timeout 5 xwininfo -children -id " + std::to_string(id) + " 2>/dev/null"));
    for (std::string line; std::getline(family, line);)
      if (line.find("Parent window id: ") != std::string::npos && line.find("(the root window)") == std::string::npos)
        return std::to_string(id);
  }
  return {};
}

// The editor: a shown window titled "Plavo" of the editor's size, not the tray icon of that name;
// 0 when none.
std::uint64_t shown_editor() {
  std::istringstream ids(run_command("timeout 5 xdotool search --onlyvisible --name '^Plavo$' 2>/dev/null"));
  for (std::uint64_t id = 0; ids >> id;) {
    auto geometry = plavo_test::x_geometry(id);
    if (geometry && geometry->viewable && geometry->width >= 560) return id;
  }
  return 0;
}

bool editor_shown() { return shown_editor() != 0; }

// The first 24 bytes of the clipboard's image/png as hex: signature, IHDR, width, height.
std::string clipboard_png_head() {
  return run_command("timeout 5 xclip -selection clipboard -o -t image/png 2>/dev/null | head -c 24 | xxd -p -c 24");
}

// How far below the top of the pin's menu the middle of its item "Kopieren" lies.
constexpr int kPinMenuCopyItem = 118;

void xdotool(const std::string& args) { ASSERT_EQ(std::system(("timeout 10 xdotool " + args).c_str()), 0) << args; }

// Another program that grabs key combinations on the root window.
class OtherClient {
 public:
  OtherClient() : connection_(xcb_connect(nullptr, nullptr)), xlib_(XOpenDisplay(nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }
  ~OtherClient() {
    xcb_disconnect(connection_);
    if (xlib_ != nullptr) XCloseDisplay(xlib_);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  bool grab_control_shift(KeySym key) {
    const auto keycode = static_cast<xcb_keycode_t>(XKeysymToKeycode(xlib_, key));
    auto cookie = xcb_grab_key_checked(connection_, 0, root_, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, keycode,
                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    std::free(error);
    return error == nullptr;
  }

 private:
  xcb_connection_t* connection_;
  Display* xlib_;
  xcb_window_t root_;
};

// The program's tray icon as the tray host holds it, looked for in this process: a window of the
// program's process below a top-level window. Fast enough to act within a millisecond of it.
class TrayWatch {
 public:
  TrayWatch() : display_(XOpenDisplay(nullptr)) {
    if (display_ != nullptr) pid_atom_ = XInternAtom(display_, "_NET_WM_PID", False);
  }
  ~TrayWatch() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  TrayWatch(const TrayWatch&) = delete;
  TrayWatch& operator=(const TrayWatch&) = delete;

  bool usable() const { return display_ != nullptr && input_.usable(); }

  bool icon_of(pid_t pid) {
    std::vector<Window> pending;
    for (Window top : children(DefaultRootWindow(display_)))
      for (Window w : children(top)) pending.push_back(w);
    while (!pending.empty()) {
      const Window w = pending.back();
      pending.pop_back();
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* value = nullptr;
      if (XGetWindowProperty(display_, w, pid_atom_, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &value) == Success &&
          value != nullptr) {
        const bool ours = items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid;
        XFree(value);
        if (ours) return true;
      }
      for (Window c : children(w)) pending.push_back(c);
    }
    return false;
  }

  void press_control_shift(KeySym key) { input_.press_control_shift(key); }

 private:
  std::vector<Window> children(Window w) {
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    if (XQueryTree(display_, w, &root, &parent, &list, &count) != 0 && list != nullptr) {
      out.assign(list, list + count);
      XFree(list);
    }
    return out;
  }

  Display* display_;
  plavo_test::XTestInput input_;
  Atom pid_atom_ = 0;
};

class RunningProgram : public plavo_test::ProgramFolders {
 protected:
  void write_settings(const plavo_lib::settings::Settings& settings) {
    std::filesystem::create_directories(settings_file.parent_path());
    std::ofstream(settings_file) << plavo_lib::settings::write_settings_pretty(settings).value();
  }
  plavo_lib::settings::Settings known_user() {
    plavo_lib::settings::Settings s;
    s.welcome_shown = true;
    return s;
  }
  // A known user whose captures go `after` and are saved into `saves`, made here.
  plavo_lib::settings::Settings saving_into(const std::filesystem::path& saves,
                                            plavo_lib::settings::AfterCapture after) {
    std::filesystem::create_directories(saves);
    auto settings = known_user();
    settings.after_capture = after;
    settings.save_folder = saves;
    return settings;
  }
  // Opens the tray menu with a click on the icon and takes the item `from_bottom` places above
  // the last one (the quit item); the keyboard skips the separators.
  void take_tray_item(const std::string& icon, int from_bottom) {
    const auto shown = [] { return run_command("timeout 5 xdotool search --onlyvisible --class '^plavo$' 2>/dev/null"); };
    const std::string before = shown();
    xdotool("mousemove --window " + icon + " 5 5 click 1");
    // The menu is one more shown window of the program.
    EXPECT_TRUE(wait_for([&] { return shown() != before; }, 5s));
    std::string keys = "key Up";
    for (int i = 0; i < from_bottom; ++i) keys += " Up";
    xdotool(keys + " Return");
  }
};

TEST_F(RunningProgram, TrayIconShortcutToClipboardAndEditorAndQuitItem) {
  auto settings = known_user();
  settings.after_capture.copy = true;
  write_settings(settings);
  // xclip stays as the owner in the background; its output must not hold the pipe open.
  run_command("printf old | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1");

  Plavo plavo(config, state, output);
  std::string icon;
  ASSERT_TRUE(wait_for([&] { return !(icon = tray_icon_window()).empty(); }, 20s)) << slurp(output);

  // The pointer on the right display (1280 x 1024 at 1920,0): that display is captured.
  xdotool("mousemove 2000 500");
  xdotool("key ctrl+shift+1");
  const std::string png_1280_by_1024 = "89504e470d0a1a0a0000000d494844520000050000000400";
  std::string head;
  EXPECT_TRUE(wait_for([&] { return (head = clipboard_png_head()).starts_with(png_1280_by_1024); }, 15s))
      << head << "\n" << slurp(output);
  EXPECT_TRUE(wait_for(editor_shown, 15s)) << slurp(output);

  take_tray_item(icon, 0);  // "Plavo beenden"
  auto ended = plavo.wait_end(10s);
  ASSERT_TRUE(ended) << "the quit item ends the program\n" << slurp(output);
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << *ended;
  EXPECT_TRUE(wait_for([] { return tray_icon_window().empty(); }, 5s));
}

// A shortcut pressed the moment the icon is in the tray is heard: the shortcuts are in place
// before the icon shows.
TEST_F(RunningProgram, AShortcutPressedAsTheTrayIconAppearsIsHeard) {
  TrayWatch watch;
  ASSERT_TRUE(watch.usable()) << "no X display or no XTEST";
  const auto saves = config / "saves";
  write_settings(saving_into(saves, {.show = false, .copy = false, .save = true}));

  Plavo plavo(config, state, output);
  ASSERT_TRUE(wait_for([&] { return watch.icon_of(plavo.pid()); }, 20s, 1ms)) << slurp(output);
  watch.press_control_shift(XK_1);
  EXPECT_TRUE(wait_for([&] { return !std::filesystem::is_empty(saves); }, 15s)) << slurp(output);
}

TEST_F(RunningProgram, AStartPrintsNoGtkWarning) {
  // The first start (with the welcome window) and a later one.
  for (bool first : {true, false}) {
    SCOPED_TRACE(first ? "first start" : "later start");
    if (!first) write_settings(known_user());
    Plavo plavo(config, state, output);
    EXPECT_TRUE(wait_for([] { return !tray_icon_window().empty(); }, 20s)) << slurp(output);
    std::this_thread::sleep_for(1s);  // the icon's window is mapped and drawn by now
    const std::string printed = slurp(output);
    EXPECT_FALSE(std::regex_search(printed, std::regex(R"([A-Za-z-]+-(WARNING|CRITICAL) \*\*)"))) << printed;
    EXPECT_TRUE(plavo.alive());
    plavo.stop();
    EXPECT_TRUE(wait_for([] { return tray_icon_window().empty(); }, 5s));
  }
}

// The editor opens with the image while its page is still starting; a file that is no image
// leaves the editor closed, and the program says why and runs on.
TEST_F(RunningProgram, AnImageNamedAtTheStartOpensInTheEditor) {
  write_settings(known_user());
  const auto image = root / "bild.png";
  ASSERT_EQ(std::system(("convert -size 700x400 xc:'#ff00ff' '" + image.string() + "'").c_str()), 0);
  {
    Plavo plavo(config, state, output, {image.string()});
    EXPECT_TRUE(wait_for(editor_shown, 30s)) << slurp(output);
    EXPECT_TRUE(plavo.alive());
  }
  EXPECT_TRUE(wait_for([] { return !editor_shown(); }, 5s));
  const auto broken = root / "kaputt.png";
  std::ofstream(broken) << "kein Bild";
  Plavo plavo(config, state, output, {broken.string()});
  EXPECT_TRUE(wait_for([&] { return slurp(output).find("Datei ist kein lesbares Bild") != std::string::npos; },
                       30s))
      << slurp(output);
  EXPECT_TRUE(wait_for([] { return !tray_icon_window().empty(); }, 20s));
  EXPECT_FALSE(editor_shown());
  EXPECT_TRUE(plavo.alive());
}

// The editor's "save as" asks under its title, in the save folder, with the name the page suggests.
TEST_F(RunningProgram, SaveAsDialogStartsInTheSaveFolderWithTheSuggestedName) {
  auto settings = known_user();
  const auto saves = root / "Bilder";
  std::filesystem::create_directories(saves);
  settings.save_folder = saves;
  write_settings(settings);
  const auto image = root / "bild.png";
  ASSERT_EQ(std::system(("convert -size 700x400 xc:'#336699' '" + image.string() + "'").c_str()), 0);
  Plavo plavo(config, state, output, {image.string()});
  ASSERT_TRUE(wait_for(editor_shown, 30s)) << slurp(output);

  std::uint64_t dialog = 0;
  for (int i = 0; i < 3 && dialog == 0; ++i) {
    // The page hears the keys once it has drawn the image; until then a press may go unheard.
    std::istringstream ids(run_command("timeout 5 xdotool search --onlyvisible --name '^Plavo$' 2>/dev/null"));
    for (std::uint64_t id = 0; ids >> id;)
      if (auto g = plavo_test::x_geometry(id); g && g->width >= 560 && plavo_test::activate_window(id, false))
        run_command("timeout 10 xdotool key ctrl+shift+s");
    wait_for([&] { return (dialog = plavo_test::find_window("Speichern unter")) != 0; }, 10s);
  }
  ASSERT_NE(dialog, 0u) << "no dialog titled Speichern unter\n" << slurp(output);
  const auto saved = saves / "Plavo.png";
  for (int i = 0; i < 4 && !std::filesystem::exists(saved); ++i) {
    if (plavo_test::activate_window(dialog, false)) run_command("timeout 10 xdotool key Return");
    wait_for([&] { return std::filesystem::exists(saved); }, 5s);
  }
  ASSERT_TRUE(std::filesystem::exists(saved)) << run_command("ls -la '" + saves.string() + "'");
  EXPECT_EQ(run_command("identify -format '%w %h' '" + saved.string() + "'"), "700 400");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "Plavo.png"));
}

// A capture pinned from the editor and copied from the pin's menu: the page posts the pinned image
// to the core, and the clipboard holds it.
TEST_F(RunningProgram, APinsCopyPutsThePinnedImageOnTheClipboard) {
  auto settings = known_user();
  settings.after_capture = {.show = true, .copy = false, .save = false};
  write_settings(settings);
  run_command("printf old | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1");
  Plavo plavo(config, state, output);
  ASSERT_TRUE(wait_for([&] { return !tray_icon_window().empty(); }, 20s)) << slurp(output);

  // The right display (1280 x 1024) into the editor, and from there onto a pin at the pointer.
  xdotool("mousemove 2000 500");
  xdotool("key ctrl+shift+1");
  ASSERT_TRUE(wait_for(editor_shown, 20s)) << slurp(output);
  const auto pin_shown = [] {
    return !run_command("timeout 5 xdotool search --onlyvisible --name '^Pin$' 2>/dev/null").empty();
  };
  // A press before the editor's page holds the image pins nothing; the next one does.
  ASSERT_TRUE(wait_for([&] {
    xdotool("key ctrl+p");
    return wait_for(pin_shown, 3s);
  }, 30s)) << slurp(output);
  std::this_thread::sleep_for(1s);

  // "Kopieren", the fifth item of the menu that opens at the pointer; a click before the menu is
  // there closes nothing and copies nothing, so a busy machine gets another try.
  const std::string png_1280_by_1024 = "89504e470d0a1a0a0000000d494844520000050000000400";
  std::string head;
  EXPECT_TRUE(wait_for([&] {
    xdotool("mousemove 2000 500 click 3 sleep 1.5 mousemove 2030 " + std::to_string(500 + kPinMenuCopyItem) +
            " sleep 0.3 click 1");
    return wait_for([&] { return (head = clipboard_png_head()).starts_with(png_1280_by_1024); }, 5s);
  }, 60s)) << head << "\n" << slurp(output);
  EXPECT_TRUE(plavo.alive()) << slurp(output);
}

TEST_F(RunningProgram, ShortcutTakenByAnotherProgramIsLoggedAndTheStartGoesOn) {
  write_settings(known_user());
  OtherClient other;
  ASSERT_TRUE(other.grab_control_shift(XK_1));

  Plavo plavo(config, state, output);
  EXPECT_TRUE(wait_for(
      [&] {
        return slurp(output).find("[warning] Kürzel nicht verfügbar: CmdOrCtrl+Shift+1: ") != std::string::npos;
      },
      20s))
      << slurp(output);
  std::string icon;
  EXPECT_TRUE(wait_for([&] { return !(icon = tray_icon_window()).empty(); }, 20s)) << slurp(output);
  EXPECT_TRUE(plavo.alive());
  // The shortcuts after the taken one are held by the program.
  EXPECT_FALSE(other.grab_control_shift(XK_2));
  EXPECT_EQ(slurp(output).find("Kürzel nicht verfügbar: CmdOrCtrl+Shift+2"), std::string::npos);

  // The menu's action items run their actions: "Einstellungen …" opens the settings window.
  take_tray_item(icon, 1);
  EXPECT_TRUE(wait_for(
      [] {
        auto geometry = plavo_test::x_geometry(plavo_test::find_window("Einstellungen"));
        return geometry && geometry->viewable;
      },
      30s))
      << slurp(output);
  EXPECT_TRUE(plavo.alive());
}

// The whole program through a burst of captures, an area selection, a while of rest and its quit
// item. Built with the sanitizers (build-asan), any report of theirs ends it before the quit item.
TEST_F(RunningProgram, BurstOfCapturesAreaSelectionRestAndQuitLeaveNoFault) {
  auto settings = known_user();
  settings.after_capture = {.show = true, .copy = true, .save = false};
  write_settings(settings);
  Plavo plavo(config, state, output);
  std::string icon;
  ASSERT_TRUE(wait_for([&] { return !(icon = tray_icon_window()).empty(); }, 30s)) << slurp(output);

  xdotool("mousemove 2000 500");
  for (int press = 0; press < 6; ++press) {
    xdotool("key ctrl+shift+1");
    std::this_thread::sleep_for(300ms);
  }
  const std::string png_1280_by_1024 = "89504e470d0a1a0a0000000d494844520000050000000400";
  std::string head;
  EXPECT_TRUE(wait_for([&] { return (head = clipboard_png_head()).starts_with(png_1280_by_1024); }, 30s))
      << head << "\n" << slurp(output);
  EXPECT_TRUE(wait_for(editor_shown, 30s)) << slurp(output);

  // An area of 300 x 200 on the left display, dragged on its overlay.
  std::this_thread::sleep_for(1s);
  xdotool("mousemove 200 200 key ctrl+shift+2");
  const auto overlays_shown = [] {
    std::istringstream ids(run_command("timeout 5 xdotool search --onlyvisible --name '^Auswahl$' 2>/dev/null"));
    int shown = 0;
    for (std::uint64_t id = 0; ids >> id;) ++shown;
    return shown == 2;
  };
  ASSERT_TRUE(wait_for(overlays_shown, 30s)) << slurp(output);
  std::this_thread::sleep_for(500ms);
  xdotool("mousemove 200 200 mousedown 1 mousemove 300 260 mousemove 400 350 mousemove 500 400 mouseup 1");
  const std::string png_300_by_200 = "89504e470d0a1a0a0000000d494844520000012c000000c8";
  EXPECT_TRUE(wait_for([&] { return (head = clipboard_png_head()).starts_with(png_300_by_200); }, 30s))
      << head << "\n" << slurp(output);
  EXPECT_TRUE(wait_for([&] { return !overlays_shown(); }, 10s));

  // The web views' script engine is torn down a while after its last use.
  std::this_thread::sleep_for(20s);
  ASSERT_TRUE(plavo.alive()) << slurp(output);
  take_tray_item(icon, 0);  // "Plavo beenden"
  auto ended = plavo.wait_end(30s);
  ASSERT_TRUE(ended) << slurp(output);
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended << "\n" << slurp(output);
  const std::string log = slurp(output);
  EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
}

// The tray menu is up: a shown window of the program of the popup-menu kind.
bool tray_menu_shown() {
  std::istringstream ids(run_command("timeout 5 xdotool search --onlyvisible --class '^plavo$' 2>/dev/null"));
  for (std::uint64_t id = 0; ids >> id;)
    if (plavo_test::xprop(id).find("_NET_WM_WINDOW_TYPE_POPUP_MENU") != std::string::npos) return true;
  return false;
}

// A whole PNG: it ends with its IEND chunk.
bool whole_png(const std::filesystem::path& file) {
  const std::string bytes = slurp(file);
  return bytes.starts_with("\x89PNG") && bytes.ends_with(std::string("IEND\xae\x42\x60\x82", 8));
}

enum class QuitBy { signal, tray_item };

class QuitWhileCapturesAreDelivered : public RunningProgram, public ::testing::WithParamInterface<QuitBy> {};

// Quitting while captures are on their way to the editor ends the program with exit code 0, and
// what it saved is whole. The program is held while the shortcut is pressed several times and the
// quit (the signal, or the click that opens the tray menu) is sent, so that it takes them up
// together: the captures then deliver while the program ends.
TEST_P(QuitWhileCapturesAreDelivered, EndsWithExitCodeZeroAndWholeFiles) {
  plavo_test::XTestInput input;
  ASSERT_TRUE(input.usable()) << "no X display or no XTEST";
  const auto saves = root / "saves";
  write_settings(saving_into(saves, {.show = true, .copy = true, .save = true}));

  Plavo plavo(config, state, output);
  std::string icon;
  ASSERT_TRUE(wait_for([&] { return !(icon = tray_icon_window()).empty(); }, 30s)) << slurp(output);
  xdotool("mousemove 2000 500");
  ASSERT_TRUE(plavo.pause());
  for (int capture = 0; capture < 6; ++capture) input.press_control_shift(XK_1);
  input.sync();
  if (GetParam() == QuitBy::signal) {
    plavo.send(SIGTERM);
    plavo.resume();
  } else {
    xdotool("mousemove --window " + icon + " 5 5 click 1");
    plavo.resume();
    ASSERT_TRUE(wait_for(tray_menu_shown, 10s)) << slurp(output);
    xdotool("key Up Return");  // "Plavo beenden"
  }

  auto ended = plavo.wait_end(10s);
  ASSERT_TRUE(ended) << "still running\n" << slurp(output);
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended << "\n" << slurp(output);
  for (const auto& entry : std::filesystem::directory_iterator(saves))
    EXPECT_TRUE(entry.path().extension() == ".png" && whole_png(entry.path())) << entry.path();
  // A capture cut short by the end is no failure to report.
  const std::string log = slurp(output);
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Quit, QuitWhileCapturesAreDelivered, ::testing::Values(QuitBy::signal, QuitBy::tray_item),
                         [](const auto& info) { return info.param == QuitBy::signal ? "BySignal" : "ByTrayItem"; });

// Captures pressed in a quick run at gaps of 0 to 350 ms, each showing the editor again: every
// capture hides the editor before its grab and nothing shows it again until that grab is done, so
// no image holds it. On a desktop of one colour, an image of more colours than that where the
// editor lies holds it.
TEST_F(RunningProgram, CapturesInQuickSuccessionNeverHoldTheEditor) {
  run_command("xsetroot -solid '#3a6ea5'");
  const auto saves = root / "Bilder";
  auto settings = saving_into(saves, {.show = true, .copy = false, .save = true});
  settings.save_format = plavo_lib::settings::SaveFormat::Png;
  write_settings(settings);
  Plavo plavo(config, state, output);
  ASSERT_TRUE(wait_for([] { return !tray_icon_window().empty(); }, 30s)) << slurp(output);

  // The left display, where the editor opens.
  xdotool("mousemove 900 500 key ctrl+shift+1");
  std::uint64_t editor = 0;
  ASSERT_TRUE(wait_for([&] { return (editor = shown_editor()) != 0; }, 30s)) << slurp(output);
  const auto frame = plavo_test::x_geometry(editor);
  ASSERT_TRUE(frame && frame->x + frame->width <= 1920) << "the editor lies on the captured display";
  // Whether a later capture's pause meets an earlier one's return of the editor depends on how
  // long a delivery takes, so the gaps cover that span more than once.
  std::string presses = "key --delay 0 ctrl+shift+1";
  std::size_t captures = 2;
  for (int round = 0; round < 3; ++round)
    for (int gap = 0; gap <= 350; gap += 50, ++captures)
      presses += " sleep " + std::to_string(gap / 1000.0) + " key --delay 0 ctrl+shift+1";
  xdotool(presses);

  // The colours of each saved image where the editor lies; empty while the file is being written.
  const std::string where = std::to_string(frame->width) + "x" + std::to_string(frame->height) + "+" +
                            std::to_string(frame->x) + "+" + std::to_string(frame->y);
  const auto colours = [&] {
    std::vector<std::string> counts;
    for (const auto& file : std::filesystem::directory_iterator(saves))
      counts.push_back(
          run_command("convert '" + file.path().string() + "' -crop " + where + " -format '%k' info: 2>/dev/null"));
    return counts;
  };
  const auto saved = [&] { return std::size_t(std::distance(std::filesystem::directory_iterator(saves), {})); };
  // A busy X server now and then loses a press of so quick a run; the images there are checked.
  wait_for([&] { return saved() == captures; }, 30s);
  std::vector<std::string> counts;
  EXPECT_TRUE(wait_for([&] { return std::ranges::none_of(counts = colours(), &std::string::empty); }, 10s));
  ASSERT_GT(counts.size(), captures / 2) << slurp(output);
  EXPECT_EQ(std::ranges::count(counts, "1"), std::ssize(counts))
      << "colours per image: " << testing::PrintToString(counts);
}

}  // namespace

namespace {

int overlays_shown() {
  auto ids = run_command("timeout 5 xdotool search --onlyvisible --name '^Auswahl$' 2>/dev/null");
  return static_cast<int>(std::count(ids.begin(), ids.end(), '\n'));
}

// The real overlay pages, kept ready between selections: every press shows one overlay per
// display, also right after the last one, after a display went away and after the web process died.
TEST_F(RunningProgram, EveryAreaSelectionShowsItsOverlaysAndEscapeEndsIt) {
  write_settings(known_user());
  Plavo plavo(config, state, output);
  ASSERT_TRUE(wait_for([&] { return !tray_icon_window().empty(); }, 20s)) << slurp(output);
  xdotool("mousemove 500 500");
  auto select_and_cancel = [&](int displays, const char* when) {
    xdotool("key ctrl+shift+2");
    EXPECT_TRUE(wait_for([&] { return overlays_shown() == displays; }, 20s)) << when << "\n" << slurp(output);
    xdotool("key Escape");
    EXPECT_TRUE(wait_for([&] { return overlays_shown() == 0; }, 10s)) << when;
  };
  select_and_cancel(2, "first");
  select_and_cancel(2, "right after the first");
  std::this_thread::sleep_for(1500ms);
  select_and_cancel(2, "at rest");

  struct RightMonitorBack {
    ~RightMonitorBack() { run_command("xrandr --setmonitor PLAVO-RIGHT 1280/338x1024/270+1920+0 none 2>/dev/null"); }
  } back;
  run_command("xrandr --delmonitor PLAVO-RIGHT");
  select_and_cancel(1, "one display");
  run_command("xrandr --setmonitor PLAVO-RIGHT 1280/338x1024/270+1920+0 none");
  select_and_cancel(2, "two displays again");

  // A web process that dies under open overlays cancels the selection; the next one works.
  xdotool("key ctrl+shift+2");
  ASSERT_TRUE(wait_for([&] { return overlays_shown() == 2; }, 20s)) << slurp(output);
  auto processes = plavo_test::web_processes(plavo.pid());
  ASSERT_FALSE(processes.empty());
  for (auto pid : processes) kill(pid, SIGKILL);
  EXPECT_TRUE(wait_for([&] { return overlays_shown() == 0; }, 20s)) << slurp(output);
  // The record may reach the output a moment after the windows went.
  EXPECT_TRUE(wait_for([&] { return slurp(output).find("[error] Webprozess des Fensters overlay-") != std::string::npos; },
                       10s))
      << slurp(output);
  select_and_cancel(2, "after the web process died");
}

// A window of another program that maps during a selection and takes the focus gets no key: the
// overlays hold the keyboard, so a key typed meanwhile goes nowhere else, and Escape still ends
// the selection once that window has closed again.
TEST_F(RunningProgram, AWindowMappedDuringASelectionTakesNoKeyAndEscapeStillEndsIt) {
  plavo_test::XTestInput input;
  ASSERT_TRUE(input.usable()) << "no X display or no XTEST";
  write_settings(known_user());
  Plavo plavo(config, state, output);
  ASSERT_TRUE(wait_for([&] { return !tray_icon_window().empty(); }, 20s)) << slurp(output);
  xdotool("mousemove 500 500 key ctrl+shift+2");
  ASSERT_TRUE(wait_for([&] { return overlays_shown() == 2; }, 20s)) << slurp(output);

  struct Other {
    Display* display = XOpenDisplay(nullptr);
    ~Other() { XCloseDisplay(display); }
  } other;
  ASSERT_NE(other.display, nullptr);
  const ::Window window = XCreateSimpleWindow(other.display, DefaultRootWindow(other.display), 200, 200, 300, 200, 0,
                                              0, 0xffffff);
  XSelectInput(other.display, window, KeyPressMask | FocusChangeMask | StructureNotifyMask);
  XMapWindow(other.display, window);
  XFlush(other.display);
  // The window manager hands the new window the focus.
  XEvent event;
  const auto event_of = [&](int type) {
    XSync(other.display, False);
    return XCheckTypedWindowEvent(other.display, window, type, &event) == True;
  };
  ASSERT_TRUE(wait_for([&] { return event_of(FocusIn); }, 10s)) << "the new window never had the focus";

  input.press(XK_a);
  input.sync();
  XDestroyWindow(other.display, window);
  XSync(other.display, False);
  input.press(XK_Escape);
  EXPECT_TRUE(wait_for([&] { return overlays_shown() == 0; }, 10s)) << "Escape did not end the selection";
  // The key went before Escape: whatever reached the window has arrived by now.
  EXPECT_FALSE(event_of(KeyPress)) << "the other window got the key";
}

}  // namespace

namespace {

// Areas dragged on the overlays and saved, at scale 1 and 2: from corner to corner a display's
// every pixel, though the pointer stops on its last one; onto the next display, or past the
// bottom of a lower one, what the size label reads (in logical units, so the pixels at scale 2
// are twice its figures), which the overlay's geometry tests check for the same drags.
TEST_F(RunningProgram, ADraggedAreaSavesWhatItsLabelReadsUpToTheDisplaysLastPixel) {
  struct Drag {
    const char* what;
    int from_x, from_y, to_x, to_y;  // screen pixels
    int label_width, label_height;   // the size label's figures
  };
  struct Round {
    const char* scale;
    std::vector<Drag> drags;
  };
  const Round rounds[] = {
      {"1",
       {{"the left display from corner to corner", 0, 0, 1919, 1079, 1920, 1080},
        {"the right display back from its far corner", 3199, 1023, 1920, 0, 1280, 1024},
        {"onto the right display", 1500, 300, 2500, 800, 420, 500},
        {"past the bottom of both", 1800, 900, 1950, 1100, 120, 180},
        {"leftwards onto the left display", 2500, 300, 1500, 800, 580, 500}}},
      {"2",
       {{"the left display from corner to corner", 0, 0, 1919, 1079, 960, 540},
        {"the right display back from its far corner", 3199, 1023, 1920, 0, 640, 512},
        {"onto the right display", 1500, 300, 2500, 800, 210, 250}}},
  };
  const auto saves = root / "saves";
  write_settings(saving_into(saves, {.show = false, .copy = false, .save = true}));
  // The notifications of the saves stay on the session's desktop, over later tests' overlays.
  struct Notifications {
    ~Notifications() { run_command("timeout 5 dunstctl close-all"); }
  } closed_at_the_end;
  for (const Round& round : rounds) {
    setenv("GDK_SCALE", round.scale, 1);
    Plavo plavo(config, state, output);
    unsetenv("GDK_SCALE");
    ASSERT_TRUE(wait_for([] { return !tray_icon_window().empty(); }, 30s)) << slurp(output);
    for (const Drag& d : round.drags) {
      SCOPED_TRACE(std::string(d.what) + " at scale " + round.scale);
      const std::string from = std::to_string(d.from_x) + " " + std::to_string(d.from_y);
      xdotool("mousemove " + from + " key ctrl+shift+2");
      ASSERT_TRUE(wait_for([] { return overlays_shown() == 2; }, 30s)) << slurp(output);
      xdotool("mousemove " + from + " mousedown 1 mousemove " + std::to_string((d.from_x + d.to_x) / 2) + " " +
              std::to_string((d.from_y + d.to_y) / 2) + " mousemove " + std::to_string(d.to_x) + " " +
              std::to_string(d.to_y) + " mouseup 1");
      std::filesystem::path saved;
      ASSERT_TRUE(wait_for([&] {
        for (const auto& file : std::filesystem::directory_iterator(saves))
          if (whole_png(file.path())) saved = file.path();
        return !saved.empty();
      }, 30s)) << slurp(output);
      const int scale = std::stoi(round.scale);
      EXPECT_EQ(run_command("identify -format '%w %h' '" + saved.string() + "'"),
                std::to_string(d.label_width * scale) + " " + std::to_string(d.label_height * scale));
      std::filesystem::remove(saved);
      EXPECT_TRUE(wait_for([] { return overlays_shown() == 0; }, 10s));
    }
  }
}

}  // namespace
