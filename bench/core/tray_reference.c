/* The references of the start-up and idle figures: a GTK program that shows a tray icon, or
   (with --display-only) one that only opens its display and waits. */
#include <gtk/gtk.h>
#include <string.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 2 || strcmp(argv[1], "--display-only") != 0) {
    GtkStatusIcon* icon = gtk_status_icon_new_from_icon_name("image-x-generic");
    gtk_status_icon_set_tooltip_text(icon, "Referenz");
  }
  gtk_main();
  return 0;
}
