// The clipboard lives on the GTK main loop: the loop runs on this thread, the tests on another,
// so that they reach GTK the way worker threads do.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would hide.
#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <thread>

#include "clipboard/clipboard_component.h"
#include "framework/main_thread.h"

int main(int argc, char** argv) {
  XInitThreads();
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) return 1;
  struct Run {
    std::thread tests;
    int result = 1;
  } run;
  // Started from inside the loop, so that the loop owns the main context from the first call on.
  g_idle_add_once(
      [](gpointer data) {
        auto* run = static_cast<Run*>(data);
        run->tests = std::thread([run] {
          run->result = RUN_ALL_TESTS();
          plavo_lib::framework::post_to_main([] { gtk_main_quit(); });
        });
      },
      &run);
  gtk_main();
  run.tests.join();
  // The start-up code hands the clipboard over after its loop has ended; that must not block.
  plavo_lib::clipboard::hand_over_on_exit();
  return run.result;
}
