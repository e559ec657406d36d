// The captures that need no selection and the action dispatch, on the virtual desktop.
#include <gtest/gtest.h>
#include <zlib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "actions/direct_captures.h"
#include "actions/dispatch.h"
#include "actions/worker.h"
#include "capture/fake_capture_source.h"
#include "capture/image_ops.h"
#include "session_fixture.h"
#include "support/file_chooser.h"
#include "support/foreign_png.h"
#include "support/x11_props.h"
#include "windows/windows.h"

namespace {

namespace fs = std::filesystem;
using plavo_lib::actions::Action;
using plavo_lib::actions::dispatch_action;
using plavo_test::Notification;

// Runs the captures through dispatch_action or their own functions and reads the result from the
// shot store, the windows and the desktop. The helpers write image files to offer or open, type
// into the file dialog and pick the errors out of the log.
class DirectCapture : public plavo_test::ActionSession {
 protected:
  // Ids count up from 1 in the test's own store, so the first delivery of a test is waited for as
  // id 1.
  bool wait_current(std::uint32_t id) {
    return wait_for([&] {
      auto c = shots->current_shot_info();
      return c && c->id == id;
    });
  }
  // The image as another program wrote it, so that kept and re-encoded bytes differ.
  fs::path png_file(const plavo_lib::capture::Image& image) {
    return bytes_file(plavo_test::foreign_png(*image), "bild.png");
  }
  fs::path bytes_file(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    auto path = folder.path() / name;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Keys typed into the file dialog as a user would, once it is the active window, while the main
  // loop runs it.
  void type_into_dialog(const std::string& keys) {
    // Looks the dialog up by its exact title. The returned text goes no further: a dialog not
    // found or keys lost show up in what the caller waits for next.
    beside_loop([&] {
      const auto id = output_text("timeout 5 xdotool search --onlyvisible --name '^Bild öffnen$' | head -n1");
      // The empty test comes first, as std::stoull throws on an empty string.
      if (id.empty() || !plavo_test::activate_window(std::stoull(id), false)) return std::string("not active");
      return output_text("timeout 10 xdotool " + keys + " >/dev/null 2>&1");
    });
  }
  std::vector<std::string> error_records() {
    std::vector<std::string> errors;
    for (auto& r : log.records())
      if (r.starts_with("plavo_lib::actions|error|")) errors.push_back(r);
    return errors;
  }
};

// Covers the whole way from the dispatch to the stored shot, the clipboard, the save folder and
// the editor. The pointer at x 2100 picks the display, which the expected 1280 x 1024 identifies.
TEST_F(DirectCapture, FullscreenDeliversTheDisplayUnderThePointer) {
  output_text("xsetroot -solid '#336699'");
  output_text("xdotool mousemove 2100 300");
  set_after_capture(true, true, true);

  dispatch_action(app, Action::CaptureFullscreen);

  ASSERT_TRUE(wait_current(1));
  auto [image, scale] = *shots->shot_image(1);
  EXPECT_EQ(image->width, 1280u);
  EXPECT_EQ(image->height, 1024u);
  EXPECT_EQ(scale, 1);
  // Byte offset of the pixel at x 600, y 500: (500 * 1280 + 600) * 4 = 2562400. The four bytes
  // there are red, green, blue and alpha of the root colour.
  const std::size_t at = (std::size_t{500} * image->width + 600) * 4;
  EXPECT_EQ(std::vector<std::uint8_t>(image->pixels.begin() + at, image->pixels.begin() + at + 4),
            (std::vector<std::uint8_t>{0x33, 0x66, 0x99, 255}));
  EXPECT_TRUE(wait_for([] { return plavo_test::window_shown("Plavo"); }));
  auto png = clipboard_png();
  ASSERT_FALSE(png.empty());
  EXPECT_EQ((*plavo_lib::capture::decode_image(png))->pixels, image->pixels);
  EXPECT_TRUE(wait_for([&] { return !fs::is_empty(saves()); }));
  EXPECT_TRUE(plavo_test::notifications().empty());
}

// The two captures may overlap, so the test leaves open which one ends up last and checks what
// holds either way.
TEST_F(DirectCapture, TwoQuickFullscreenRequestsDeliverTwiceAndLeaveOneShot) {
  ASSERT_TRUE(plavo_lib::windows::show_editor(app, false));
  hear_shot_ready("editor");
  dispatch_action(app, Action::CaptureFullscreen);
  dispatch_action(app, Action::CaptureFullscreen);

  ASSERT_TRUE(wait_for([&] { return heard("editor").size() == 2; }));
  // A set, because the two events may arrive in either order.
  std::set<std::uint32_t> ids;
  for (auto& payload : heard("editor")) ids.insert(payload["id"].get<std::uint32_t>());
  EXPECT_EQ(ids, (std::set<std::uint32_t>{1, 2}));
  // The delivery that made its shot current last keeps it; the other shot is gone.
  auto current = shots->current_shot_info();
  ASSERT_TRUE(current);
  // make_current drops the shot it replaces, so exactly the other id must be gone.
  EXPECT_FALSE(shots->shot_info(current->id == 1 ? 2 : 1));
  EXPECT_TRUE(error_records().empty());
}

TEST_F(DirectCapture, AFailingCaptureIsLoggedAndNotifiedOnce) {
  // No display at all cannot be arranged on the real server.
  plavo_lib::capture::testing::FakeCaptureSource no_displays;
  beside_loop([&] {
    plavo_lib::actions::run_worker_body(
        app, [&](plavo_lib::framework::App& a) { return plavo_lib::actions::capture_fullscreen(a, no_displays); });
  });
  EXPECT_EQ(plavo_test::notifications(),
            (std::vector<Notification>{{"Aufnahme fehlgeschlagen", "Kein Bildschirm gefunden"}}));
  EXPECT_EQ(error_records(), std::vector<std::string>{"plavo_lib::actions|error|Kein Bildschirm gefunden"});
  EXPECT_FALSE(shots->current_shot_info());
}

TEST_F(DirectCapture, ClipboardImageOpensInTheEditorAtScaleOne) {
  // Show is off and save is on, the opposite of what must happen: an image from outside opens in
  // the editor and is not saved.
  set_after_capture(false, true, true);
  auto image = plavo_test::solid_image(50, 40, 200, 10, 90);
  const fs::path offered = png_file(image);
  XclipSource source("image/png", offered.string());

  dispatch_action(app, Action::LoadClipboard);

  ASSERT_TRUE(wait_current(1));
  auto [got, scale] = *shots->shot_image(1);
  EXPECT_EQ(got->pixels, image->pixels);
  EXPECT_EQ(scale, 1);
  EXPECT_EQ(*shots->shot_png_bytes(1), file_bytes(offered)) << "the offered PNG is kept as it came";
  EXPECT_TRUE(wait_for([] { return plavo_test::window_shown("Plavo"); }));
  EXPECT_TRUE(fs::is_empty(saves()));
  EXPECT_TRUE(plavo_test::notifications().empty());
}

// Text alone, or image bytes that do not decode, are no image.
TEST_F(DirectCapture, ClipboardWithoutAReadableImageSaysSo) {
  const auto png = plavo_test::foreign_png(*plavo_test::solid_image(60, 40, 5, 6, 7));
  std::vector<std::uint8_t> bad_header = png;
  // Byte 2 is the N of the PNG signature.
  bad_header[2] = 'X';
  std::vector<std::uint8_t> noise(300);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 131 + 17);
  const std::string text = "nur Text";
  const struct {
    const char* what;
    const char* target;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"text", "UTF8_STRING", {text.begin(), text.end()}},
      {"cut PNG", "image/png", {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)}},
      {"random bytes", "image/png", noise},
      {"bad header", "image/png", bad_header},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plavo_test::clear_notifications();
    XclipSource source(c.target, bytes_file(c.bytes, "angeboten").string());
    dispatch_action(app, Action::LoadClipboard);
    ASSERT_TRUE(wait_for([] { return !plavo_test::notifications().empty(); }));
    // Time for a second notice to arrive, so that the comparison below would catch it.
    plavo_test::pump_for(std::chrono::milliseconds(300));
    EXPECT_EQ(plavo_test::notifications(),
              (std::vector<Notification>{{"Kein Bild", "Die Zwischenablage enthält kein Bild."}}));
  }
  EXPECT_FALSE(shots->current_shot_info());
  // Having no image on the clipboard is told to the user but is not logged as an error.
  EXPECT_TRUE(error_records().empty());
}

// Runs the failing paths first and checks that none stored a shot, so that the good file
// afterwards gets id 1.
TEST_F(DirectCapture, OpenImagePathReadsDecodesOrSaysWhy) {
  fs::create_directories(folder.path() / "Ordner");
  std::ofstream(folder.path() / "text.png") << "kein Bild";
  std::ofstream(folder.path() / "leer.png");
  const auto plain = file_bytes(png_file(plavo_test::solid_image(7, 5, 1, 2, 3)));
  // The signature and header chunk take 33 bytes, so 40 end inside the chunk after them: the size
  // is readable, the pixels are not.
  const auto cut = bytes_file({plain.begin(), plain.begin() + 40}, "kurz.png");
  auto huge = plain;  // the header claims 70000 x 70000 pixels, checksum mended
  // Width and height lie at bytes 16 and 20 as big-endian numbers; 00 01 11 70 is 70000.
  for (std::size_t at : {16u, 20u}) huge[at] = 0, huge[at + 1] = 1, huge[at + 2] = 0x11, huge[at + 3] = 0x70;
  // The chunk's checksum covers its type and data, 4 + 13 bytes from byte 12, and is stored at
  // byte 29, highest byte first. With it right, a damaged header is not the reason for the
  // refusal.
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, huge.data() + 12, 17));
  for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  const auto oversized = bytes_file(huge, "riesig.png");
  // The last path is joined with an explicit length of 5, because a string made from the bare
  // literal would end at its leading NUL and be empty.
  const struct {
    fs::path path;
    std::string error;
  } failures[] = {
      {folder.path() / "fehlt.png", "No such file or directory"},
      {folder.path() / "Ordner", "Is a directory"},
      {folder.path() / "text.png", "Datei ist kein lesbares Bild"},
      {folder.path() / "leer.png", "Datei ist kein lesbares Bild"},
      {cut, "Datei ist kein lesbares Bild"},
      {oversized, "Datei ist kein lesbares Bild"},
      // Cut at its NUL the path would name another file.
      {(folder.path() / "text.png").string() + std::string("\0.jpg", 5), "Pfad enthält ein Nullzeichen"},
  };
  for (const auto& f : failures) {
    auto opened = plavo_lib::actions::open_image_path(app, f.path);
    ASSERT_FALSE(opened) << f.path;
    EXPECT_EQ(opened.error(), f.error) << f.path;
  }
  EXPECT_FALSE(shots->current_shot_info());

  set_after_capture(false, true, true);
  auto image = plavo_test::solid_image(7, 5, 1, 2, 3);
  const fs::path opened = png_file(image);
  ASSERT_TRUE(plavo_lib::actions::open_image_path(app, opened));
  auto [got, scale] = *shots->shot_image(1);
  EXPECT_EQ(got->pixels, image->pixels);
  EXPECT_EQ(scale, 1);
  EXPECT_EQ(*shots->shot_png_bytes(1), file_bytes(opened)) << "the opened PNG is kept as it came";
  EXPECT_TRUE(wait_for([] { return plavo_test::window_shown("Plavo"); }));
  EXPECT_TRUE(fs::is_empty(saves()));
}

TEST_F(DirectCapture, ShowAppOpensTheEditorAboveOthersWhenAsked) {
  auto s = store->get();
  s.always_on_top = true;
  ASSERT_TRUE(store->save(s));
  dispatch_action(app, Action::ShowApp);
  EXPECT_TRUE(wait_for([] { return plavo_test::window_shown("Plavo"); }));
  auto id = output_text("xdotool search --onlyvisible --name '^Plavo$' | head -n1 | tr -d '\\n'");
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(wait_for([&] {
    // Asked repeatedly, since the window manager may update this property some time after the
    // window is shown.
    return output_text("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_ABOVE") != std::string::npos;
  }));
  EXPECT_TRUE(error_records().empty());
}

}  // namespace

namespace {

// First cancels the dialog and checks that nothing came of it, then opens it again and picks a
// file. The second half relies on the first having stored nothing, as it waits for id 1.
TEST_F(DirectCapture, OpenFileDialogCancelledDoesNothingAndAChosenFileOpens) {
  auto image = plavo_test::solid_image(9, 6, 40, 50, 60);
  auto path = png_file(image);

  dispatch_action(app, Action::OpenFile);
  ASSERT_TRUE(wait_for([] { return plavo_test::window_shown("Bild öffnen"); }));
  // A key sent while the dialog is still settling can be lost; it goes again until the dialog does.
  bool closed = false;
  for (int i = 0; i < 4 && !closed; ++i) {
    type_into_dialog("key Escape");
    closed = plavo_test::pump_until([] { return !plavo_test::window_shown("Bild öffnen"); }, std::chrono::seconds(5));
  }
  ASSERT_TRUE(closed);
  plavo_test::pump_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(shots->current_shot_info());
  EXPECT_TRUE(plavo_test::notifications().empty());
  EXPECT_TRUE(error_records().empty());

  dispatch_action(app, Action::OpenFile);
  GtkWindow* chooser = nullptr;
  // Assigns within the condition: the wait ends once a chooser is found, and its pointer serves
  // the steps below.
  ASSERT_TRUE(wait_for([&] { return (chooser = plavo_test::shown_file_chooser("Bild öffnen")); }));
  // Ctrl+L makes the GTK chooser show its entry for a typed path.
  type_into_dialog("key ctrl+l");
  ASSERT_TRUE(wait_for([&] { return plavo_test::focused_entry_text(chooser).has_value(); })) << "no location entry";
  type_into_dialog("type --delay 20 '" + path.string() + "'");
  // The whole path must stand in the entry before Return goes out, or a part of it would be taken.
  ASSERT_TRUE(wait_for([&] { return plavo_test::focused_entry_text(chooser) == path.string(); }))
      << plavo_test::focused_entry_text(chooser).value_or("no location entry");
  // A Return right after the typing is lost (GTK looks at a typed location a moment later, and
  // nothing shows when it has); it goes again until the dialog closes.
  bool chosen = false;
  for (int i = 0; i < 5 && !chosen; ++i) {
    type_into_dialog("key Return");
    chosen = plavo_test::pump_until([] { return !plavo_test::shown_file_chooser("Bild öffnen"); },
                                    std::chrono::seconds(3));
  }
  ASSERT_TRUE(chosen);
  ASSERT_TRUE(wait_current(1));
  EXPECT_EQ(shots->shot_image(1)->first->pixels, image->pixels);
  EXPECT_TRUE(wait_for([] { return plavo_test::window_shown("Plavo"); }));
}

}  // namespace

namespace {

TEST_F(DirectCapture, ActiveWindowOfAnotherProgramIsDelivered) {
  pid_t pid = -1;
  // A client area of 320 x 180 placed at 200, 150. posix_spawnp takes pointers to non-const char,
  // hence the casts.
  char* argv[] = {const_cast<char*>("xmessage"), const_cast<char*>("-geometry"), const_cast<char*>("320x180+200+150"),
                  const_cast<char*>("Fremdes Fenster"), nullptr};
  ASSERT_EQ(posix_spawnp(&pid, "xmessage", nullptr, nullptr, argv, environ), 0);
  std::string window;
  ASSERT_TRUE(wait_for([&] {
    return !(window = output_text("timeout 5 xdotool search --onlyvisible --class Xmessage | head -n1")).empty();
  }));
  ASSERT_TRUE(plavo_test::activate_window(std::stoull(window), true));

  dispatch_action(app, Action::CaptureActiveWindow);
  // Kept in a variable, so that the other program is ended and reaped before a failed assertion
  // can leave the test.
  bool delivered = wait_current(1);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  ASSERT_TRUE(delivered);
  auto [image, scale] = *shots->shot_image(1);
  // The client area at least, with whatever frame the window manager adds.
  EXPECT_GE(image->width, 320u);
  EXPECT_GE(image->height, 180u);
  // An upper bound between the window and the display widths, so that a capture of a whole display
  // fails.
  EXPECT_LT(image->width, 400u);
  EXPECT_EQ(scale, 1);
  EXPECT_TRUE(wait_for([] { return plavo_test::window_shown("Plavo"); }));
}

// Uses a plain PageHarness instead of the session fixture, so that the editor cannot be shown for
// lack of settings. The error is in the log as soon as dispatch_action returns, and unlike a
// failed capture it raises no notification.
TEST(DispatchOnTheCallersThread, AFailingShowAppIsOnlyLogged) {
  LogCapture log;
  plavo_test::PageHarness harness;  // no settings store in this application
  plavo_test::clear_notifications();
  dispatch_action(harness.app(), Action::ShowApp);
  auto records = log.records();
  EXPECT_NE(std::find(records.begin(), records.end(), "plavo_lib::actions|error|Einstellungen nicht verfügbar"),
            records.end());
  plavo_test::pump_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(plavo_test::notifications().empty());
  EXPECT_FALSE(plavo_test::window_shown("Plavo"));
}

}  // namespace
