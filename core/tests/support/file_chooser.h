#pragma once

// This process's own file dialogs as GTK holds them, for tests that type into them: GTK reads a
// folder and opens its location entry a while after asked, and keys sent before then go astray.
#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <string>

namespace plavo_test {

// The shown file chooser titled `title`, null when none.
inline GtkWindow* shown_file_chooser(const std::string& title) {
  GtkWindow* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr && found == nullptr; w = w->next) {
    auto* window = GTK_WINDOW(w->data);
    if (GTK_IS_FILE_CHOOSER(window) && gtk_widget_get_mapped(GTK_WIDGET(window)) &&
        title == (gtk_window_get_title(window) ? gtk_window_get_title(window) : ""))
      found = window;
  }
  g_list_free(windows);
  return found;
}

// The folder the chooser lists; empty until it has read one.
inline std::filesystem::path shown_folder(GtkWindow* chooser) {
  gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
  std::filesystem::path out = folder ? folder : "";
  g_free(folder);
  return out;
}

// The text of the entry that has the window's focus; nothing while the focus is elsewhere.
inline std::optional<std::string> focused_entry_text(GtkWindow* window) {
  GtkWidget* focus = gtk_window_get_focus(window);
  if (focus == nullptr || !GTK_IS_ENTRY(focus)) return std::nullopt;
  return gtk_entry_get_text(GTK_ENTRY(focus));
}

}  // namespace plavo_test
