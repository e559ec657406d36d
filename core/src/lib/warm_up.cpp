#include "lib/warm_up.h"

#include <chrono>
#include <thread>

#include "framework/app.h"
#include "framework/web_engine.h"
#include "ocr/recognize.h"
#include "windows/standby_pages.h"

namespace plavo_lib {
namespace {

// The web engine's libraries are loaded on a worker half a second in, so that the main loop
// still answers the tray host meanwhile; the engine's own start then holds the loop a while.
constexpr unsigned kLoadWebEngineMs = 500;
// The standby pages follow once the libraries are in, still clear of the tray's first moments.
constexpr unsigned kStandbyPagesMs = 1000;
// An editor opening an image at the start has the one web process to itself for its first
// seconds.
constexpr unsigned kStandbyAfterEditorMs = 3000;
// The text engine's models leave the machine to the tray host and the desktop for the moments
// after the start.
constexpr auto kTextEngineAfter = std::chrono::seconds(1);

}  // namespace

void warm_up_after_start(framework::App& app, bool editor_first) {
  app.workers().submit([] {
    std::this_thread::sleep_for(kTextEngineAfter);
    ocr::warm_recognition();
  });
  if (editor_first) {
    windows::prepare_standby_pages(app, kStandbyAfterEditorMs);
    return;
  }
  app.when_idle([](framework::App& on) { on.workers().submit(framework::load_web_engine); }, kLoadWebEngineMs);
  windows::prepare_standby_pages(app, kStandbyPagesMs);
}

}  // namespace plavo_lib
