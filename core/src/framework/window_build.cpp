// Building a toplevel with its web view, and the signals that turn into window events.

#include <cmath>

#include "framework/log.h"
#include "framework/main_thread.h"
#include "framework/native.h"

namespace plavo_lib::framework {
namespace {

spdlog::logger& logger() { return log::target("plavo_lib::framework"); }

int to_int(double v) { return static_cast<int>(std::lround(v)); }

std::string globals_script(const std::string& label) {
  nlohmann::json globals = {{"label", label}, {"ipc", std::string(kIpcEndpoint)}};
  return "window.__PLAVO__ = " + globals.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ";";
}

// Only pages of the own origin may be shown; every other navigation and new window is refused.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_own_page(uri)) {
    webkit_policy_decision_use(decision);
  } else {
    logger().warn("Navigation zu {} abgelehnt", uri != nullptr ? uri : "");
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new document starts without listeners; those of the old one are gone with it.
  if (event == WEBKIT_LOAD_COMMITTED) {
    auto& window = *static_cast<Window*>(data);
    window.app().forget_listeners(window.label());
  }
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  WindowEvent event{WindowEvent::Kind::close_requested};
  window.app().window_event(window, event);
  return event.close_prevented ? TRUE : FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto self = static_cast<Window*>(data)->shared_from_this();
  if (!self->alive()) return;
  self->mark_destroyed();
  if (self->native().leave_source != 0) g_source_remove(self->native().leave_source);
  self->native().leave_source = 0;
  WindowEvent event{WindowEvent::Kind::destroyed};
  self->app().window_event(*self, event);
  self->app().window_destroyed(self->label());
}

gboolean on_focus(GtkWidget*, GdkEventFocus* focus, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  bool in = focus->in != 0;
  WindowEvent event{in ? WindowEvent::Kind::focused : WindowEvent::Kind::blurred};
  window.app().window_event(window, event);
  window.app().emit_to(window.label(), in ? "plavo://focus" : "plavo://blur", nullptr);
  return FALSE;
}

gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->button != 1) return FALSE;
  auto& press = static_cast<Window*>(data)->native().primary_press;
  if (event->type == GDK_BUTTON_PRESS)
    press.emplace(event->x_root, event->y_root);
  else if (event->type == GDK_BUTTON_RELEASE)
    press.reset();
  return FALSE;
}

void apply_functions(GtkWidget* widget, const WindowConfig& config) {
  if (config.minimizable && config.maximizable) return;
  int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
  if (config.resizable) functions |= GDK_FUNC_RESIZE;
  if (config.minimizable) functions |= GDK_FUNC_MINIMIZE;
  if (config.maximizable) functions |= GDK_FUNC_MAXIMIZE;
  gdk_window_set_functions(gtk_widget_get_window(widget), static_cast<GdkWMFunction>(functions));
}

WebKitWebView* make_view(App& app, const std::string& label) {
  auto* content = webkit_user_content_manager_new();
  auto* script = webkit_user_script_new(globals_script(label).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context(app),
                                            "user-content-manager", content, nullptr));
  g_object_unref(content);
  auto* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  if (g_getenv("PLAVO_WEBVIEW_CONSOLE") != nullptr) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  return view;
}

}  // namespace

bool is_own_page(const char* uri) {
  if (uri == nullptr) return false;
  std::string_view u(uri);
  return u.starts_with(kPageOrigin) && u.size() > kPageOrigin.size() && u[kPageOrigin.size()] == '/';
}

WindowResult<std::shared_ptr<Window>> create_window(App& app, const WindowConfig& config) {
  auto native = std::make_unique<Window::Native>();
  auto* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* win = GTK_WINDOW(widget);
  native->window = widget;
  native->view = make_view(app, config.label);

  gtk_window_set_title(win, config.title.c_str());
  gtk_window_set_resizable(win, config.resizable);
  if (config.size) {
    int w = std::max(1, to_int(config.size->width)), h = std::max(1, to_int(config.size->height));
    gtk_window_set_default_size(win, w, h);
    // A window that may not be resized takes its size from its content's request.
    if (!config.resizable) gtk_widget_set_size_request(GTK_WIDGET(native->view), w, h);
  }
  if (config.min_size) {
    GdkGeometry geometry{};
    geometry.min_width = to_int(config.min_size->width);
    geometry.min_height = to_int(config.min_size->height);
    gtk_window_set_geometry_hints(win, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  if (config.center) gtk_window_set_position(win, GTK_WIN_POS_CENTER);
  if (config.position) gtk_window_move(win, to_int(config.position->x), to_int(config.position->y));
  gtk_window_set_decorated(win, config.decorations);
  gtk_window_set_keep_above(win, config.always_on_top);
  gtk_window_set_skip_taskbar_hint(win, config.skip_taskbar);
  if (config.transparent) {
    if (auto* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget)); visual != nullptr) {
      gtk_widget_set_visual(widget, visual);
    } else {
      logger().warn("Fenster {}: kein RGBA-Visual, der Hintergrund bleibt deckend", config.label);
    }
    gtk_widget_set_app_paintable(widget, TRUE);
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(native->view, &clear);
  }
  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(native->view));
  gtk_widget_show(GTK_WIDGET(native->view));

  auto window = std::make_shared<Window>(app, config.label, std::move(native));
  auto* self = window.get();
  g_signal_connect(widget, "delete-event", G_CALLBACK(on_delete), self);
  g_signal_connect(widget, "destroy", G_CALLBACK(on_destroy), self);
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(on_focus), self);
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(on_focus), self);
  g_signal_connect(self->native().view, "decide-policy", G_CALLBACK(on_decide_policy), self);
  g_signal_connect(self->native().view, "load-changed", G_CALLBACK(on_load_changed), self);
  g_signal_connect(self->native().view, "button-press-event", G_CALLBACK(on_button), self);
  g_signal_connect(self->native().view, "button-release-event", G_CALLBACK(on_button), self);
  connect_file_drops(*self);

  gtk_widget_realize(widget);
  apply_functions(widget, config);
  std::string uri = std::string(kPageOrigin) + "/" + config.url;
  webkit_web_view_load_uri(self->native().view, uri.c_str());
  if (config.visible) gtk_widget_show(widget);
  return window;
}

}  // namespace plavo_lib::framework
