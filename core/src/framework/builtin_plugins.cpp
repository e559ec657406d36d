// The framework's plug-ins "app" (what the application is), "event" (listeners and events between
// pages) and "window".

#include "framework/app_internal.h"
#include "framework/native.h"
#include "framework/plugin_args.h"

namespace plavo_lib::framework {
namespace {

// Answers a window operation's result: null, or its error text.
void reply(Invoke& call, const WindowResult<>& done) {
  if (done)
    call.responder.json(nullptr);
  else
    call.responder.error(done.error());
}

const AppConfig& config(const Invoke& call) { return call.app->context().config; }

}  // namespace

Plugin app_plugin() {
  Plugin p{.name = "app"};
  p.commands["version"] = [](Invoke& call) { call.responder.json(config(call).version); };
  // The framework is built into the program and carries its version.
  p.commands["framework_version"] = [](Invoke& call) { call.responder.json(config(call).version); };
  p.commands["name"] = [](Invoke& call) { call.responder.json(config(call).product_name); };
  p.commands["identifier"] = [](Invoke& call) { call.responder.json(config(call).identifier); };
  // Built and run from its build tree, not installed from a package.
  p.commands["bundle_type"] = [](Invoke& call) { call.responder.json(nullptr); };
  p.commands["supports_multiple_windows"] = [](Invoke& call) { call.responder.json(true); };
  // The application sends no events of its own on this desktop, so a listener waits for nothing.
  p.commands["register_listener"] = [](Invoke& call) {
    if (!plugin_arg<std::string>(call, "event") || !plugin_arg<std::int64_t>(call, "handler")) return;
    call.responder.json(nullptr);
  };
  p.commands["remove_listener"] = [](Invoke& call) {
    if (!plugin_arg<std::string>(call, "event") || !plugin_arg<std::uint64_t>(call, "channelId")) return;
    call.responder.json(nullptr);
  };
  return p;
}

Plugin event_plugin() {
  Plugin p{.name = "event"};
  p.commands["listen"] = [](Invoke& call) {
    auto event = plugin_arg<std::string>(call, "event");
    if (!event) return;
    auto handler = plugin_arg<std::int64_t>(call, "handler");
    if (!handler) return;
    call.responder.json(AppInternal::listen(*call.app, call.window->label(), std::move(*event), *handler));
  };
  p.commands["unlisten"] = [](Invoke& call) {
    auto event = plugin_arg<std::string>(call, "event");
    if (!event) return;
    auto id = plugin_arg<std::uint64_t>(call, "eventId");
    if (!id) return;
    AppInternal::unlisten(*call.app, call.window->label(), *event, *id);
    call.responder.json(nullptr);
  };
  p.commands["emit"] = [](Invoke& call) {
    auto event = plugin_arg<std::string>(call, "event");
    if (!event) return;
    auto payload = plugin_arg<nlohmann::json>(call, "payload", false).value_or(nullptr);
    call.app->emit(*event, payload);
    call.responder.json(nullptr);
  };
  p.commands["emit_to"] = [](Invoke& call) {
    auto target = plugin_arg<std::string>(call, "target");
    if (!target) return;
    auto event = plugin_arg<std::string>(call, "event");
    if (!event) return;
    auto payload = plugin_arg<nlohmann::json>(call, "payload", false).value_or(nullptr);
    call.app->emit_to(*target, *event, payload);
    call.responder.json(nullptr);
  };
  return p;
}

Plugin window_plugin() {
  Plugin p{.name = "window"};
  p.commands["set_size"] = [](Invoke& call) {
    auto width = plugin_arg<double>(call, "width");
    if (!width) return;
    auto height = plugin_arg<double>(call, "height");
    if (!height) return;
    reply(call, call.window->set_size(LogicalSize{*width, *height}));
  };
  p.commands["start_dragging"] = [](Invoke& call) { reply(call, call.window->start_dragging()); };
  p.commands["internal_toggle_maximize"] = [](Invoke& call) { reply(call, call.window->toggle_maximize()); };
  p.commands["set_opacity"] = [](Invoke& call) {
    auto opacity = plugin_arg<double>(call, "opacity");
    if (!opacity) return;
    reply(call, call.window->set_opacity(*opacity));
  };
  p.commands["set_ignore_cursor_events"] = [](Invoke& call) {
    auto ignore = plugin_arg<bool>(call, "ignore");
    if (!ignore) return;
    reply(call, call.window->set_ignore_cursor_events(*ignore));
  };
  return p;
}

}  // namespace plavo_lib::framework
