// The web engine is loaded on a worker while the main thread goes on, and GTK and GIO open
// modules on the main thread whenever they need one. In a process of its own: the engine must not
// be loaded before.

#include <gmodule.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "framework/web_engine.h"
#include "support/process_maps.h"

namespace {

TEST(WebEngineWorkerLoad, FinishesWhileTheMainThreadOpensModules) {
  ASSERT_FALSE(plavo_test::maps_name("libwebkit2gtk-4.1.so"));
  std::atomic<bool> loaded{false};
  // Stopped threads would hang the test; the watchdog ends it with the reason instead.
  std::jthread watchdog([&](std::stop_token stop) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!stop.stop_requested() && !loaded) {
      if (std::chrono::steady_clock::now() > until) {
        std::fprintf(stderr, "the web engine's load and the main thread's module stopped each other\n");
        std::_Exit(1);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  std::thread worker([&] {
    plavo_lib::framework::load_web_engine();
    loaded = true;
  });
  int opened = 0;
  while (!loaded) {
    // Any module: opening one takes GModule's lock and then the loader's.
    if (GModule* module = g_module_open("libm.so.6", G_MODULE_BIND_LOCAL); module != nullptr) {
      g_module_close(module);
      ++opened;
    }
  }
  worker.join();
  EXPECT_GT(opened, 0);
  EXPECT_TRUE(plavo_test::maps_name("libwebkit2gtk-4.1.so"));
}

}  // namespace
