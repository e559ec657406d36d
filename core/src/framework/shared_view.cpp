// The one web process every page shares: each view is made as a related view of one kept view,
// so a new window starts no process. Related views also share the kept view's settings; each has
// a content manager of its own with the same scripts, so that a message its page posts is known
// to be its own (page_channels.cpp). A page learns its window's label from its address.

#include <string>

#include "base/log.h"
#include "framework/app_internal.h"
#include "framework/native_internal.h"

namespace plavo_lib::framework {
namespace {

spdlog::logger& logger() { return log::target("plavo_lib::framework"); }

// Under Xvfb (software rendering) the overlays painted faster without accelerated compositing
// (bench/overlay, medians of 7: 2037 ms against 2522 ms at a load of 33).
constexpr WebKitHardwareAccelerationPolicy kAcceleration = WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;

std::string globals_script() {
  const std::string ipc = nlohmann::json(std::string(kIpcEndpoint)).dump();
  return "window.__PLAVO__ = { label: new URLSearchParams(location.search).get(\"label\") ?? \"\", ipc: " + ipc +
         " };";
}

// WebKit hands the scheme handler a Blob body as a reference that only the web process can
// resolve, and asking for that body in this process ends it. Whatever a page posts to the core,
// a Blob goes as its bytes.
std::string blob_body_script() {
  const std::string ipc = nlohmann::json(std::string(kIpcEndpoint)).dump();
  return "(() => { const send = window.fetch;"
         " window.fetch = (input, init) => init && init.body instanceof Blob && String(input).startsWith(" + ipc + ")"
         " ? init.body.arrayBuffer().then((bytes) => send.call(window, input, { ...init, body: bytes }))"
         " : send.call(window, input, init); })();";
}

void on_kept_view_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer data) {
  // The pages' own views report it and start again; they relate to a fresh kept view.
  auto& native = AppInternal::native(*static_cast<App*>(data));
  if (native.kept_view != view) return;
  native.kept_view = nullptr;
  // Not inside its own signal.
  g_idle_add_full(G_PRIORITY_DEFAULT, [](gpointer v) { g_object_unref(v); return G_SOURCE_REMOVE; }, view, nullptr);
}

WebKitUserContentManager* content_with_scripts() {
  const auto& wk = webkit();
  auto* content = wk.webkit_user_content_manager_new();
  for (const std::string& source : {globals_script(), blob_body_script()}) {
    auto* script = wk.webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    wk.webkit_user_content_manager_add_script(content, script);
    wk.webkit_user_script_unref(script);
  }
  return content;
}

WebKitWebView* make_kept_view(App& app) {
  const auto& wk = webkit();
  auto* content = content_with_scripts();
  auto* view = static_cast<WebKitWebView*>(g_object_new(wk.webkit_web_view_get_type(), "web-context",
                                                        web_context(app), "user-content-manager", content, nullptr));
  g_object_unref(content);
  g_object_ref_sink(view);
  // Set once here: a change on any related view would apply to all of them.
  auto* settings = wk.webkit_web_view_get_settings(view);
  wk.webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  wk.webkit_settings_set_hardware_acceleration_policy(settings, kAcceleration);
  if (g_getenv("PLAVO_WEBVIEW_CONSOLE") != nullptr)
    wk.webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_kept_view_terminated), &app);
  // An empty document of the own origin starts the shared process now.
  const std::string base = std::string(kPageOrigin) + "/";
  wk.webkit_web_view_load_html(view, "", base.c_str());
  logger().debug("Gemeinsamer Webprozess gestartet");
  return view;
}

}  // namespace

WebKitWebView* new_page_view(App& app, Window::Native& window) {
  const auto& wk = webkit();
  auto& native = AppInternal::native(app);
  if (native.kept_view == nullptr) native.kept_view = make_kept_view(app);
  auto* content = content_with_scripts();
  receive_page_messages(window, content);
  // As webkit_web_view_new_with_related_view, with a content manager of its own.
  auto* view = static_cast<WebKitWebView*>(g_object_new(wk.webkit_web_view_get_type(), "related-view", native.kept_view,
                                                        "settings", wk.webkit_web_view_get_settings(native.kept_view),
                                                        "user-content-manager", content, nullptr));
  g_object_unref(content);
  return view;
}

void release_kept_view(App& app) {
  auto& native = AppInternal::native(app);
  if (native.kept_view == nullptr) return;
  g_object_unref(native.kept_view);
  native.kept_view = nullptr;
}

std::string page_uri(const std::string& page, const std::string& label) {
  char* escaped = g_uri_escape_string(label.c_str(), nullptr, FALSE);
  std::string uri = std::string(kPageOrigin) + "/" + page + (page.find('?') == std::string::npos ? "?" : "&") +
                    "label=" + escaped;
  g_free(escaped);
  return uri;
}

}  // namespace plavo_lib::framework
