// The pages' descriptions of what their windows draw over the backdrop, and of their magnifier's
// look, posted as JSON text to window.webkit.messageHandlers.plavoBackdrop. A message names its
// window by label: the handler is shared by every view, and WebKit does not say which one posted.

#include <string>

#include "base/log.h"
#include "framework/app_internal.h"
#include "framework/native.h"

namespace plavo_lib::framework {
namespace {

constexpr const char* kHandler = "plavoBackdrop";

spdlog::logger& logger() { return log::target("plavo_lib::framework"); }

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  const auto& wk = webkit();
  JSCValue* value = wk.webkit_javascript_result_get_js_value(result);
  if (value == nullptr || !wk.jsc_value_is_string(value)) {
    logger().warn("Zeichenangaben einer Seite sind kein Text");
    return;
  }
  char* text = wk.jsc_value_to_string(value);
  BackdropReadResult read = read_backdrop_message(text != nullptr ? text : "");
  g_free(text);
  if (!read.message) {
    logger().warn("Zeichenangaben einer Seite unlesbar: {}", read.error);
    return;
  }
  auto window = static_cast<App*>(data)->get_window(read.message->label);
  // Only a page of the application's own in a window that draws a backdrop.
  if (!window || !window->alive() || window->native().backdrop_area == nullptr ||
      !is_own_page(wk.webkit_web_view_get_uri(window->native().view))) {
    logger().debug("Zeichenangaben für Fenster {} ohne Hintergrund verworfen", read.message->label);
    return;
  }
  if (read.message->look)
    set_magnifier_look(window->native(), std::move(*read.message->look));
  else
    set_backdrop_marks(window->native(), read.message->marks);
}

}  // namespace

void receive_backdrop_marks(App& app, WebKitUserContentManager* content) {
  const auto& wk = webkit();
  const std::string signal = std::string("script-message-received::") + kHandler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), &app);
  if (!wk.webkit_user_content_manager_register_script_message_handler(content, kHandler))
    logger().error("Zeichenkanal {} nicht angemeldet: die Auswahl zeichnet ihre Seite selbst", kHandler);
}

}  // namespace plavo_lib::framework
