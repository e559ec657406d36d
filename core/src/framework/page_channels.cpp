// A window's page channels: names its page posts messages to (window.webkit.messageHandlers.<name>),
// heard on the view's own content manager, so that a message reaches the window whose page posted
// it and no other. Each message goes to the window's native layer.

#include <string>

#include "base/log.h"
#include "framework/native_internal.h"

namespace plavo_lib::framework {
namespace {

spdlog::logger& logger() { return log::target("plavo_lib::framework"); }

struct Channel {
  Window::Native* native;
  std::weak_ptr<int> life;  // the window's: gone with it
  std::string name;
};

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  const auto& channel = *static_cast<Channel*>(data);
  if (channel.life.expired()) return;
  Window::Native& native = *channel.native;
  const auto& wk = webkit();
  // Only a page of the application's own in a window with a layer.
  if (!native.layer || !is_own_page(wk.webkit_web_view_get_uri(native.view))) {
    logger().debug("Nachricht an {} ohne Empfänger verworfen", channel.name);
    return;
  }
  JSCValue* value = wk.webkit_javascript_result_get_js_value(result);
  if (value == nullptr || !wk.jsc_value_is_string(value)) {
    logger().warn("Nachricht einer Seite an {} ist kein Text", channel.name);
    return;
  }
  char* text = wk.jsc_value_to_string(value);
  native.layer->page_message(channel.name, text != nullptr ? text : "");
  g_free(text);
}

}  // namespace

void receive_page_messages(Window::Native& native, WebKitUserContentManager* content) {
  const auto& wk = webkit();
  for (const std::string& name : native.page_channels) {
    const std::string signal = "script-message-received::" + name;
    g_signal_connect_data(content, signal.c_str(), G_CALLBACK(on_message), new Channel{&native, native.life, name},
                          [](gpointer data, GClosure*) { delete static_cast<Channel*>(data); }, GConnectFlags{});
    if (!wk.webkit_user_content_manager_register_script_message_handler(content, name.c_str()))
      logger().error("Seitenkanal {} nicht angemeldet", name);
  }
}

}  // namespace plavo_lib::framework
