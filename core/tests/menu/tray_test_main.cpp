// The tray tests run on the thread that owns the GTK main context, as the program's tray code
// does, and turn the loop themselves while they wait.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) return 1;
  g_main_context_acquire(g_main_context_default());
  const int result = RUN_ALL_TESTS();
  g_main_context_release(g_main_context_default());
  return result;
}
