// The commands that run on the worker pool.
#include <gtk/gtk.h>

#include "command_app.h"

namespace {

using nlohmann::json;

class AsyncCommands : public CommandApp {
 protected:
  // The folder picker that this process shows, once it is up.
  GtkWidget* picker() {
    // Runs the main loop for up to 10 seconds until a visible file chooser with this title
    // appears. Stays null if none does, which the test checks before it uses the dialog.
    GtkWidget* found = nullptr;
    plavo_test::pump_until([&] {
      GList* all = gtk_window_list_toplevels();
      for (GList* w = all; w != nullptr; w = w->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)) &&
            g_strcmp0(gtk_window_get_title(GTK_WINDOW(w->data)), "Ordner für Bildschirmfotos") == 0)
          found = GTK_WIDGET(w->data);
      // Frees the list cells; the windows still belong to GTK.
      g_list_free(all);
      return found != nullptr;
    }, std::chrono::seconds(10));
    return found;
  }
};

TEST_F(AsyncCommands, ScreenAccessIsAlwaysGranted) {
  EXPECT_EQ(call("screen_access")->json(), json("granted"));
  EXPECT_EQ(call("open_screen_access_settings")->json(), json(nullptr));
}

TEST_F(AsyncCommands, ChooseSaveFolderWaitsOnAWorkerForTheChoice) {
  const auto before = store->get();
  // start leaves the reply open, so the test can go on and operate the dialog that the command
  // waits for.
  auto cancelled = start("choose_save_folder", json::object());
  GtkWidget* dialog = picker();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  EXPECT_EQ(call("screen_access")->json(), json("granted")) << "other commands are answered meanwhile";
  EXPECT_EQ(call("current_shot")->json(), json(nullptr)) << "main-thread commands too";
  EXPECT_FALSE(cancelled->answered());
  // Ends the dialog as its cancel button would; the main loop must then run on before the reply
  // arrives.
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  plavo_test::pump_until([&] { return cancelled->answered(); });
  EXPECT_EQ(cancelled->json(), json(nullptr));

  // The space and the umlaut check that such a path comes back unaltered.
  const auto folder = home / "Bilder mit Ümlaut";
  std::filesystem::create_directories(folder);
  auto chosen = start("choose_save_folder", json::object());
  dialog = picker();
  ASSERT_NE(dialog, nullptr);
  gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), folder.c_str());
  // GTK applies the chosen name asynchronously, so accepting at once could answer with another
  // folder.
  plavo_test::pump_until([&] {
    g_autofree char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    return name != nullptr && folder == name;
  }, std::chrono::seconds(5));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  plavo_test::pump_until([&] { return chosen->answered(); });
  EXPECT_EQ(chosen->json(), json(folder.string()));
  EXPECT_EQ(store->get(), before) << "the choice is not stored";
}

}  // namespace
