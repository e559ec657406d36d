// Building a toplevel with its web view, and the signals that turn into window events.

#include <cmath>

#include "base/log.h"
#include "framework/main_thread.h"
#include "framework/app_internal.h"
#include "framework/native_internal.h"

namespace plavo_lib::framework {
namespace {

spdlog::logger& logger() { return log::target("plavo_lib::framework"); }

int to_int(double v) { return static_cast<int>(std::lround(v)); }

// Only pages of the own origin may be shown; every other navigation and new window is refused,
// and so is every reload or step through the history (keys, mouse buttons, scripts): a page keeps
// its state until its window goes.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  const auto& wk = webkit();
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  // Both kinds of decision come as a navigation policy decision.
  auto* nav = reinterpret_cast<WebKitNavigationPolicyDecision*>(decision);
  auto* action = wk.webkit_navigation_policy_decision_get_navigation_action(nav);
  const char* uri = wk.webkit_uri_request_get_uri(wk.webkit_navigation_action_get_request(action));
  auto kind = wk.webkit_navigation_action_get_navigation_type(action);
  if (kind == WEBKIT_NAVIGATION_TYPE_RELOAD || kind == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD ||
      kind == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED) {
    logger().warn("Neuladen oder Blättern von {} abgelehnt", uri != nullptr ? uri : "");
    wk.webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_own_page(uri)) {
    wk.webkit_policy_decision_use(decision);
  } else {
    logger().warn("Navigation zu {} abgelehnt", uri != nullptr ? uri : "");
    wk.webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// The pages have no menu but their own.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;
}

const char* termination_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "abgestürzt";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "Speichergrenze überschritten";
    default:
      return "beendet";
  }
}

void renew_view(Window& window);

// The page is gone with its process: the application hears of it, then the page starts again in a
// new view, so that the window works again.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto self = static_cast<Window*>(data)->shared_from_this();
  logger().error("Webprozess des Fensters {} {}; die Seite wird neu geladen", self->label(), termination_text(reason));
  WindowEvent event{WindowEvent::Kind::page_lost};
  AppInternal::window_event(self->app(), *self, event);
  // Not inside the signal of the view that is replaced.
  post_later([self] {
    if (self->alive()) renew_view(*self);
  });
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  // A new document starts without listeners; those of the old one are gone with it.
  if (event == WEBKIT_LOAD_COMMITTED) {
    window.native().page_loaded = false;
    AppInternal::forget_listeners(window.app(), window.label());
  } else if (event == WEBKIT_LOAD_FINISHED) {
    window.native().page_loaded = true;
  }
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  WindowEvent event{WindowEvent::Kind::close_requested};
  AppInternal::window_event(window.app(), window, event);
  return event.close_prevented ? TRUE : FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto self = static_cast<Window*>(data)->shared_from_this();
  if (!self->alive()) return;
  self->mark_destroyed();
  const bool drew_frames = self->native().content != GTK_WIDGET(self->native().view);
  if (drew_frames) release_upload_memory_later();
  collect_page_garbage_later(self->app());
  stop_focus_watch(self->native());
  if (self->native().leave_source != 0) g_source_remove(self->native().leave_source);
  self->native().leave_source = 0;
  WindowEvent event{WindowEvent::Kind::destroyed};
  AppInternal::window_event(self->app(), *self, event);
  AppInternal::window_destroyed(self->app(), self->label());
}

void apply_functions(GtkWidget* widget, const WindowConfig& config) {
  if (config.minimizable && config.maximizable) return;
  int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
  if (config.resizable) functions |= GDK_FUNC_RESIZE;
  if (config.minimizable) functions |= GDK_FUNC_MINIMIZE;
  if (config.maximizable) functions |= GDK_FUNC_MAXIMIZE;
  gdk_window_set_functions(gtk_widget_get_window(widget), static_cast<GdkWMFunction>(functions));
}

// The window manager's answer to a map can come after a newer size request of a fixed-size
// window and leave it at the older size; GTK asks again only for a size that changed, so the
// window asks itself, a few times after each new size.
gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  auto& native = static_cast<Window*>(data)->native();
  if (native.size_corrections == 0 || gtk_window_get_resizable(GTK_WINDOW(widget))) return FALSE;
  GtkRequisition wanted{};
  gtk_widget_get_preferred_size(widget, &wanted, nullptr);
  if (wanted.width <= 0 || wanted.height <= 0 || (event->width == wanted.width && event->height == wanted.height))
    return FALSE;
  --native.size_corrections;
  // Its fixed-size hints are written again as well: a manager that read them just before they
  // changed holds the window to the old ones.
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  GdkGeometry hints{};
  hints.min_width = hints.max_width = wanted.width;
  hints.min_height = hints.max_height = wanted.height;
  gdk_window_set_geometry_hints(gdk_window, &hints, static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  gdk_window_resize(gdk_window, wanted.width, wanted.height);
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

void apply_geometry(GtkWindow* win, GtkWidget* content, const WindowConfig& config) {
  if (config.size) {
    int w = std::max(1, to_int(config.size->width)), h = std::max(1, to_int(config.size->height));
    gtk_window_set_default_size(win, w, h);
    // A window that may not be resized takes its size from its content's request.
    if (!config.resizable) gtk_widget_set_size_request(content, w, h);
  }
  if (config.position) gtk_window_move(win, to_int(config.position->x), to_int(config.position->y));
}

void connect_view(Window& self) {
  auto* view = self.native().view;
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &self);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &self);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), &self);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &self);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button), &self);
  g_signal_connect(view, "button-release-event", G_CALLBACK(on_button), &self);
  hold_tooltips_after_presses(self.native());
  connect_file_drops(self);
}

void renew_view(Window& window) {
  const auto& wk = webkit();
  auto& native = window.native();
  auto* old = native.view;
  // Taking the old view out leaves the window without a focus widget, which neither the window's
  // activation nor the new page's load gives back: the new view takes the focus the old one had.
  const bool had_focus = gtk_window_get_focus(GTK_WINDOW(native.window)) == GTK_WIDGET(old);
  GdkRGBA background{};
  wk.webkit_web_view_get_background_color(old, &background);
  native.view = new_page_view(window.app(), native);
  native.page_loaded = false;
  wk.webkit_web_view_set_background_color(native.view, &background);
  if (native.content == GTK_WIDGET(old)) {
    int width = -1, height = -1;
    gtk_widget_get_size_request(GTK_WIDGET(old), &width, &height);
    gtk_widget_set_size_request(GTK_WIDGET(native.view), width, height);
    gtk_container_remove(GTK_CONTAINER(native.window), GTK_WIDGET(old));
    native.content = GTK_WIDGET(native.view);
    gtk_container_add(GTK_CONTAINER(native.window), native.content);
  } else {
    gtk_container_remove(GTK_CONTAINER(native.content), GTK_WIDGET(old));
    place_view(native);
  }
  gtk_widget_show(GTK_WIDGET(native.view));
  if (had_focus) gtk_widget_grab_focus(GTK_WIDGET(native.view));
  connect_view(window);
  wk.webkit_web_view_load_uri(native.view, page_uri(native.page, window.label()).c_str());
}

}  // namespace

bool is_own_page(const char* uri) {
  if (uri == nullptr) return false;
  std::string_view u(uri);
  return u.starts_with(kPageOrigin) && u.size() > kPageOrigin.size() && u[kPageOrigin.size()] == '/';
}

namespace {

void use_rgba_visual(GtkWidget* widget, const std::string& label) {
  if (auto* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget)); visual != nullptr) {
    gtk_widget_set_visual(widget, visual);
  } else {
    logger().warn("Fenster {}: kein RGBA-Visual, der Hintergrund bleibt deckend", label);
  }
}

}  // namespace

WindowResult<std::shared_ptr<Window>> create_window(App& app, const WindowConfig& config, bool realize) {
  const auto& wk = webkit();
  if (!wk.error.empty()) return plavo_lib::unexpected(wk.error);
  auto native = std::make_unique<Window::Native>();
  auto* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* win = GTK_WINDOW(widget);
  native->window = widget;
  native->page_channels = config.page_channels;
  native->view = new_page_view(app, *native);
  native->page = config.url;
  native->holds_keyboard = config.holds_keyboard;
  build_content(*native, config.has_native_layer);
  if (config.native_layer) set_native_layer(*native, config.native_layer());

  gtk_window_set_title(win, config.title.c_str());
  gtk_window_set_resizable(win, config.resizable);
  apply_geometry(win, native->content, config);
  if (config.min_size) {
    GdkGeometry geometry{};
    geometry.min_width = to_int(config.min_size->width);
    geometry.min_height = to_int(config.min_size->height);
    gtk_window_set_geometry_hints(win, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  if (config.center) gtk_window_set_position(win, GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(win, config.decorations);
  gtk_window_set_keep_above(win, config.always_on_top);
  gtk_window_set_skip_taskbar_hint(win, config.skip_taskbar);
  if (config.transparent) {
    // A window with a native layer keeps the screen's opaque visual: the layer lies under its
    // transparent page. Without a compositing manager the X server composites an RGBA window on
    // every update and copies the screen under it when it maps.
    if (!config.has_native_layer) use_rgba_visual(widget, config.label);
    gtk_widget_set_app_paintable(widget, TRUE);
    GdkRGBA clear{0, 0, 0, 0};
    wk.webkit_web_view_set_background_color(native->view, &clear);
  }
  gtk_container_add(GTK_CONTAINER(widget), native->content);
  gtk_widget_show(GTK_WIDGET(native->view));

  auto window = std::make_shared<Window>(app, config.label, std::move(native));
  auto* self = window.get();
  g_signal_connect(widget, "delete-event", G_CALLBACK(on_delete), self);
  g_signal_connect(widget, "destroy", G_CALLBACK(on_destroy), self);
  connect_focus(*self);
  connect_view(*self);
  g_signal_connect(self->native().window, "configure-event", G_CALLBACK(on_configure), self);

  if (realize) {
    gtk_widget_realize(widget);
    apply_functions(widget, config);
  }
  wk.webkit_web_view_load_uri(self->native().view, page_uri(config.url, config.label).c_str());
  if (config.visible) gtk_widget_show(widget);
  return window;
}

void take_over_window(Window& window, const WindowConfig& config) {
  const auto& wk = webkit();
  auto& native = window.native();
  auto* win = GTK_WINDOW(native.window);
  const std::string before = window.label();
  window.relabel(config.label);
  native.holds_keyboard = config.holds_keyboard;
  AppInternal::move_listeners(window.app(), before, config.label);
  gtk_window_set_title(win, config.title.c_str());
  // Kept unrealized until now (unless it has a native layer), the window is laid out at this
  // size as a new one would be.
  apply_geometry(win, native.content, config);
  if (config.native_layer) set_native_layer(native, config.native_layer());
  gtk_widget_realize(native.window);
  apply_functions(native.window, config);
  if (native.page_loaded) {
    // The running page takes the new label.
    const std::string label = nlohmann::json(config.label).dump();
    std::string script = "window.__PLAVO__ && (window.__PLAVO__.label = " + label +
                         ", window.__PLAVO__.take_over && window.__PLAVO__.take_over(" + label + "))";
    wk.webkit_web_view_evaluate_javascript(native.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                           nullptr);
  } else {
    // A page still loading may not have its script yet: it starts again at the new address.
    wk.webkit_web_view_load_uri(native.view, page_uri(native.page, config.label).c_str());
  }
  if (config.visible) gtk_widget_show(native.window);
}

}  // namespace plavo_lib::framework
