// A web view shows its page's tooltip only once the pointer has moved since the last press, as
// GTK's own widgets do. WebKit learns the tooltip of what lies under the pointer only from pointer
// motion, and its answer to a motion just before a press arrives after the press: it would show
// the tooltip of what was there before the click, also over what the click opened.

#include "framework/native_internal.h"

namespace plavo_lib::framework {
namespace {

gboolean on_press(GtkWidget*, GdkEventButton*, gpointer data) {
  static_cast<Window::Native*>(data)->tooltip_held = true;
  return FALSE;
}

gboolean on_motion(GtkWidget*, GdkEventMotion*, gpointer data) {
  static_cast<Window::Native*>(data)->tooltip_held = false;
  return FALSE;
}

// Runs before the view's own answer, which it keeps from running while held.
gboolean on_query_tooltip(GtkWidget* widget, gint, gint, gboolean keyboard, GtkTooltip*, gpointer data) {
  if (keyboard || !static_cast<Window::Native*>(data)->tooltip_held) return FALSE;
  g_signal_stop_emission_by_name(widget, "query-tooltip");
  return FALSE;
}

}  // namespace

void hold_tooltips_after_presses(Window::Native& native) {
  auto* view = GTK_WIDGET(native.view);
  native.tooltip_held = false;
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_press), &native);
  g_signal_connect(view, "motion-notify-event", G_CALLBACK(on_motion), &native);
  g_signal_connect(view, "query-tooltip", G_CALLBACK(on_query_tooltip), &native);
}

}  // namespace plavo_lib::framework
