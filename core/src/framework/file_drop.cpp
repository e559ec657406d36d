// Files dragged onto a window's web view become the events plavo://drag-enter, -over, -drop
// and -leave for that window's listeners.

#include "framework/native_internal.h"

namespace plavo_lib::framework {
namespace {

std::vector<std::string> dropped_paths(GtkSelectionData* data) {
  std::vector<std::string> out;
  gchar** uris = gtk_selection_data_get_uris(data);
  if (uris == nullptr) return out;
  for (gchar** u = uris; *u != nullptr; ++u) {
    // A URI that names no local file gives null and is left out; escapes are decoded, so a%20b
    // becomes "a b".
    if (gchar* path = g_filename_from_uri(*u, nullptr, nullptr); path != nullptr) {
      out.emplace_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  return out;
}

// The position is read from the window's native state, so on_motion and on_drop store it before
// anything is sent.
void emit_drag(Window& window, const char* event, const std::vector<std::string>& paths) {
  auto& n = window.native();
  nlohmann::json payload = {{"paths", paths}, {"position", {{"x", n.drag_x}, {"y", n.drag_y}}}};
  window.app().emit_to(window.label(), event, payload);
}

void request_uris(GtkWidget* widget, GdkDragContext* context, guint time) {
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
}

void cancel_leave(Window::Native& n) {
  if (n.leave_source != 0) g_source_remove(n.leave_source);
  // Zero stands for no timer, so a second call does not remove a source that is already gone.
  n.leave_source = 0;
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  auto& n = window.native();
  cancel_leave(n);
  n.drag_x = x;
  n.drag_y = y;
  // The first motion only asks for the paths; on_data sends drag-enter once they arrive. Later
  // motions send drag-over with an empty path list.
  if (!n.drag_entered) {
    n.drag_entered = true;
    request_uris(widget, context, time);
  } else {
    emit_drag(window, "plavo://drag-over", {});
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void on_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  // GTK sends a leave right before every drop; only a leave without a drop is reported.
  auto& window = *static_cast<Window*>(data);
  cancel_leave(window.native());
  window.native().leave_source = g_timeout_add(
      50,
      [](gpointer p) -> gboolean {
        auto& w = *static_cast<Window*>(p);
        // The source ends with this call, so its id is forgotten before cancel_leave could use it.
        // Motion or a drop within the 50 ms cancels the timer, and no leave is sent.
        w.native().leave_source = 0;
        w.native().drag_entered = false;
        w.app().emit_to(w.label(), "plavo://drag-leave", nullptr);
        return G_SOURCE_REMOVE;
      },
      &window);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto& n = static_cast<Window*>(data)->native();
  cancel_leave(n);
  n.drag_x = x;
  n.drag_y = y;
  // Set before the request, because on_data tells a drop's data from that of a drag still moving
  // by this flag alone.
  n.drop_pending = true;
  request_uris(widget, context, time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint, guint time,
             gpointer data) {
  auto& window = *static_cast<Window*>(data);
  auto& n = window.native();
  auto paths = dropped_paths(selection);
  if (n.drop_pending) {
    n.drop_pending = false;
    n.drag_entered = false;
    emit_drag(window, "plavo://drag-drop", paths);
    // Reports success but asks the source not to delete its data: the drop is a copy.
    gtk_drag_finish(context, TRUE, FALSE, time);
  } else {
    n.drag_paths = paths;
    emit_drag(window, "plavo://drag-enter", paths);
  }
  // Ends the signal here, so that the web view's own handling does not take the data as well.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
}

}  // namespace

void connect_file_drops(Window& window) {
  // The handlers keep a plain pointer to the window, so it must live as long as they are
  // connected.
  auto* view = GTK_WIDGET(window.native().view);
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), &window);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), &window);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), &window);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), &window);
}

}  // namespace plavo_lib::framework
