// What one delivery leaves on the desktop: the clipboard, saved files, windows, notifications
// and the current shot, read with the desktop's own tools.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "actions/delivery.h"
#include "actions/worker.h"
#include "capture/image_ops.h"
#include "session_fixture.h"
#include "windows/windows.h"

namespace {

namespace fs = std::filesystem;
using plavo_lib::actions::CaptureKind;
using plavo_lib::actions::deliver_capture;
using plavo_lib::settings::AreaOpens;
using plavo_test::Notification;

const std::string kCopied = "Die Aufnahme liegt in der Zwischenablage.";

std::size_t files_in(const fs::path& folder) {
  std::size_t n = 0;
  for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++n;
  return n;
}

// Delivers images as a worker would and gives the tests a known desktop to start from: windows
// hidden, a text on the clipboard.
class Delivery : public plavo_test::ActionSession {
 protected:
  // Puts a text on the clipboard, so that a copied image shows as a change.
  void clear_clipboard() {
    // xclip stays in the background to serve the selection; with its output sent away it holds no
    // pipe open that the command's reader would wait on.
    output_text("printf leer | xclip -selection clipboard -i >/dev/null 2>&1");
  }
  void hide_windows() {
    for (auto label : {"editor", "thumbnail"})
      if (auto w = app.get_window(label)) {
        ASSERT_TRUE(w->hide());
      }
    // Hiding takes effect on the desktop a moment later; without the wait a window left from the
    // case before could count as shown.
    wait_for([] { return !plavo_test::window_shown("Plavo") && !plavo_test::window_shown("Vorschau"); });
  }
  // Whether the window is shown: waited for when `expected`, else looked at after a moment.
  bool shows(const std::string& title, bool expected) {
    // A missing window has no event to wait for, so 300 ms are given for a late one to turn up.
    if (expected) return wait_for([&] { return plavo_test::window_shown(title); });
    plavo_test::pump_for(std::chrono::milliseconds(300));
    return plavo_test::window_shown(title);
  }
  plavo_lib::expected<void, std::string> deliver(plavo_lib::capture::Image image, CaptureKind kind) {
    // Runs while the main loop goes on, since the window calls of a delivery wait for the main
    // thread. Scale 2 and the 1920 x 1080 display are the same for all deliveries made here.
    return beside_loop([&] {
      return deliver_capture(app, image, 2, kind, plavo_lib::settings::Rect{0, 0, 1920, 1080});
    });
  }
};

// The fields up to `opens` are the kind and settings of one delivery; those from `window` on are
// what it must leave behind.
struct Case {
  const char* name;
  CaptureKind kind;
  bool show, copy, save;
  AreaOpens opens;
  const char* window;  // title of the window shown, or ""
  bool copied;
  std::size_t saved;
  std::vector<std::string> titles;  // notifications, in order
};

// Runs the deliveries one after another in a single session, each after a reset of windows,
// clipboard, notifications and save folder, so that what is found afterwards comes from that case
// alone.
TEST_F(Delivery, AfterCaptureDecidesWhatIsCopiedSavedShownAndNotified) {
  const Case cases[] = {
      {"all on", CaptureKind::Fullscreen, true, true, true, AreaOpens::Editor, "Plavo", true, 1, {}},
      {"copy only", CaptureKind::Fullscreen, false, true, false, AreaOpens::Editor, "", true, 0, {"Kopiert"}},
      {"save only", CaptureKind::Window, false, false, true, AreaOpens::Editor, "", false, 1, {"Gespeichert"}},
      {"copy and save", CaptureKind::Window, false, true, true, AreaOpens::Editor, "", true, 1,
       {"Gespeichert", "Kopiert"}},
      {"nothing", CaptureKind::Area, false, false, false, AreaOpens::Editor, "", false, 0, {}},
      {"area to thumbnail", CaptureKind::Area, true, false, false, AreaOpens::Thumbnail, "Vorschau", false, 0, {}},
      {"area, thumbnail, show off", CaptureKind::Area, false, true, false, AreaOpens::Thumbnail, "", true, 0,
       {"Kopiert"}},
      {"area to editor", CaptureKind::Area, true, false, false, AreaOpens::Editor, "Plavo", false, 0, {}},
      {"fullscreen ignores thumbnail", CaptureKind::Fullscreen, true, false, false, AreaOpens::Thumbnail, "Plavo",
       false, 0, {}},
      {"external never copied or saved", CaptureKind::External, false, true, true, AreaOpens::Thumbnail, "Plavo",
       false, 0, {}},
  };
  // Another colour for each case, so that an image left from an earlier one cannot pass the
  // comparison. Ten cases run from 10 to 190, within a byte.
  std::uint8_t shade = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hide_windows();
    clear_clipboard();
    plavo_test::clear_notifications();
    fs::remove_all(saves());
    fs::create_directories(saves());
    set_after_capture(c.show, c.copy, c.save, c.opens);
    auto image = plavo_test::solid_image(64, 48, shade, 200, 30);
    shade += 20;

    ASSERT_TRUE(deliver(image, c.kind));

    // The shot is stored and made current in all cases, even where nothing is copied, saved or
    // shown.
    auto current = shots->current_shot_info();
    ASSERT_TRUE(current);
    EXPECT_EQ(shots->shot_image(current->id)->first->pixels, image->pixels);
    EXPECT_EQ(current->scale, 2);
    // Empty while the clipboard still holds the text put there by clear_clipboard().
    auto png = clipboard_png();
    EXPECT_EQ(!png.empty(), c.copied);
    if (!png.empty()) {
      EXPECT_EQ((*plavo_lib::capture::decode_image(png))->pixels, image->pixels);
    }
    EXPECT_EQ(files_in(saves()), c.saved);
    // Both titles are checked, so that a second window opened beside the expected one fails the
    // case too.
    for (auto title : {"Plavo", "Vorschau"}) EXPECT_EQ(shows(title, title == std::string(c.window)), title == std::string(c.window)) << title;
    std::vector<std::string> titles;
    for (auto& [title, body] : plavo_test::notifications()) {
      titles.push_back(title);
      if (title == "Kopiert") {
        EXPECT_EQ(body, kCopied);
      }
      if (title == "Gespeichert") {
        EXPECT_EQ(fs::path(body).parent_path(), saves());
      }
    }
    // The order counts: for a copy and save the notice of saving comes first.
    EXPECT_EQ(titles, c.titles);
  }
}

TEST_F(Delivery, SavedFileClipboardAndStoredShotAreOneEncoding) {
  set_after_capture(false, true, true);
  clear_clipboard();
  fs::remove_all(saves());
  // Pixels that differ from each other, so that any second encoder writes other bytes.
  plavo_lib::capture::Pixels pixels(std::size_t{320} * 200 * 4, 0);
  // The product is shifted before the cast, which keeps bits 13 to 20 as the byte.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  // Each fourth byte is alpha and is made opaque.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  ASSERT_TRUE(deliver(plavo_lib::capture::make_image(320, 200, std::move(pixels)), CaptureKind::Fullscreen));

  const auto stored = shots->shot_png_bytes(shots->current_shot_info()->id);
  ASSERT_TRUE(stored);
  // One file exactly, so the first directory entry below is the one this delivery wrote.
  ASSERT_EQ(files_in(saves()), 1u);
  const fs::path saved = fs::directory_iterator(saves())->path();
  std::ifstream file(saved, std::ios::binary);
  const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(written, *stored) << saved;
  EXPECT_EQ(clipboard_png(), *stored);
}

// The editor listens before the first delivery and hears both. The thumbnail is built by the first
// and listens only afterwards, so it hears the second alone.
TEST_F(Delivery, EveryOpenPageHearsShotReadyAndTheSecondShotReplacesTheFirst) {
  ASSERT_TRUE(plavo_lib::windows::show_editor(app, false));
  hear_shot_ready("editor");
  set_after_capture(true, false, false, AreaOpens::Thumbnail);

  ASSERT_TRUE(deliver(plavo_test::solid_image(30, 1, 1, 1, 1), CaptureKind::Area));
  // The thumbnail is placed on the area's display for the image's aspect.
  auto frame = plavo_lib::windows::thumbnail_frame({0, 0, 1920, 1080}, 30);
  auto thumbnail = app.get_window("thumbnail");
  ASSERT_TRUE(thumbnail);
  std::string seen = "none";
  EXPECT_TRUE(wait_for([&] {
    auto size = thumbnail->size();
    if (size) seen = std::to_string(size->width) + "x" + std::to_string(size->height);
    // The wanted height is 260 / 30 + 40 = 48.67, which no whole number of pixels meets, hence the
    // tolerance of 1.
    return size && std::abs(size->height - frame.height) <= 1 && std::abs(size->width - frame.width) <= 1;
  })) << "thumbnail " << seen << ", wanted " << frame.width << "x" << frame.height;
  hear_shot_ready("thumbnail");
  // A fullscreen capture goes to the editor, yet the open thumbnail must hear of it as well.
  ASSERT_TRUE(deliver(plavo_test::solid_image(40, 10, 1, 1, 1), CaptureKind::Fullscreen));

  const nlohmann::json first = {{"id", 1}, {"width", 30}, {"height", 1}, {"scale", 2.0}};
  const nlohmann::json second = {{"id", 2}, {"width", 40}, {"height", 10}, {"scale", 2.0}};
  ASSERT_TRUE(wait_for([&] { return heard("editor").size() == 2 && heard("thumbnail").size() == 1; }));
  EXPECT_EQ(heard("editor"), (std::vector<nlohmann::json>{first, second}));
  EXPECT_EQ(heard("thumbnail"), std::vector<nlohmann::json>{second});
  EXPECT_EQ(shots->current_shot_info()->id, 2u);
  EXPECT_FALSE(shots->shot_info(1));
}

TEST_F(Delivery, FailingSaveKeepsTheClipboardAndThePreviousShot) {
  set_after_capture(true, false, false);
  // Gives the failing delivery below an earlier shot that must stay current.
  ASSERT_TRUE(deliver(plavo_test::solid_image(8, 8, 1, 2, 3), CaptureKind::Fullscreen));
  const auto before = shots->current_shot_info();
  hide_windows();
  clear_clipboard();
  // A file where the save folder should be.
  auto s = store->get();
  s.save_folder = folder.path() / "settings.json";
  s.after_capture = {true, true, true};
  ASSERT_TRUE(store->save(s));
  plavo_test::clear_notifications();

  auto image = plavo_test::solid_image(30, 20, 90, 80, 70);
  beside_loop([&] {
    // run_worker_body is what turns the returned error into the notification and the log record
    // checked below.
    plavo_lib::actions::run_worker_body(app, [&](plavo_lib::framework::App& a) {
      return deliver_capture(a, image, 1, CaptureKind::Fullscreen);
    });
  });

  auto png = clipboard_png();
  ASSERT_FALSE(png.empty());
  EXPECT_EQ((*plavo_lib::capture::decode_image(png))->pixels, image->pixels);
  EXPECT_EQ(shots->current_shot_info(), before);
  EXPECT_FALSE(shows("Plavo", false));
  auto got = plavo_test::notifications();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, "Aufnahme fehlgeschlagen");
  // Only the prefix is fixed; the same whole text must then be in the log.
  EXPECT_TRUE(got[0].second.starts_with("Speichern fehlgeschlagen: ")) << got[0].second;
  auto records = log.records();
  EXPECT_NE(std::find(records.begin(), records.end(), "plavo_lib::actions|error|" + got[0].second), records.end());
}

}  // namespace
