// The framework's plug-ins "app" (what the application is), "event" (listeners and events between
// pages) and "window".

#include <optional>
#include <utility>
#include <vector>

#include "framework/app_internal.h"
#include "framework/native_internal.h"
#include "framework/plugin_args.h"

namespace plavo_lib::framework {
namespace {

// Answers a window operation's result: null, or its error text.
void reply(Invoke& call, const WindowResult<>& done) {
  // Success carries no value, so the page gets null for it; error() is read only when the result
  // tests false.
  if (done)
    call.responder.json(nullptr);
  else
    call.responder.error(done.error());
}

// Refers into the application's context and copies nothing; call.app must be set.
const AppConfig& config(const Invoke& call) { return call.app->context().config; }

nlohmann::json rect_json(const LogicalRect& r) {
  return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

// {x, y, width, height} with numbers; none when the value is not one.
std::optional<LogicalRect> rect_of(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  LogicalRect r;
  for (auto [key, field] : {std::pair{"x", &r.x}, {"y", &r.y}, {"width", &r.width}, {"height", &r.height}}) {
    // The key is looked for first because operator[] on a const json object must not be given a
    // missing key. Integers count as numbers and further keys are ignored.
    if (!value.contains(key) || !value[key].is_number()) return std::nullopt;
    *field = value[key].get<double>();
  }
  return r;
}

}  // namespace

// The handlers capture nothing and read the configuration through the call, so the plug-in can be
// built before there is an application.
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
    // The handler leaves without an answer of its own here, so it relies on plugin_arg to have
    // rejected the call. The || stops at the first argument that fails, so the second cannot
    // reject the call again.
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
    // The label comes from the calling window and not from the page's arguments, so a page
    // listens, and below unlistens, only under its own window's label.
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
    // A call without a payload is no error: the empty result becomes JSON null, and that is what
    // the listeners get.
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
    // Here the page names the receiver itself, while listen takes the label of the calling window.
    call.app->emit_to(*target, *event, payload);
    call.responder.json(nullptr);
  };
  return p;
}

Plugin window_plugin() {
  Plugin p{.name = "window"};
  p.commands["set_size"] = [](Invoke& call) {
    auto width = plugin_arg<double>(call, "width");
    // Each argument is checked before the next one is read, so the first that fails decides the
    // answer.
    if (!width) return;
    auto height = plugin_arg<double>(call, "height");
    if (!height) return;
    reply(call, call.window->set_size(LogicalSize{*width, *height}));
  };
  p.commands["start_dragging"] = [](Invoke& call) { reply(call, call.window->start_dragging()); };
  p.commands["inner_position"] = [](Invoke& call) {
    auto position = call.window->inner_position();
    if (!position) return call.responder.error(position.error());
    call.responder.json({{"x", position->x}, {"y", position->y}});
  };
  p.commands["monitor_from_point"] = [](Invoke& call) {
    auto x = plugin_arg<double>(call, "x");
    if (!x) return;
    auto y = plugin_arg<double>(call, "y");
    if (!y) return;
    auto monitor = call.window->monitor_at(LogicalPosition{*x, *y});
    if (!monitor) return call.responder.error(monitor.error());
    // The monitor's own rectangle stands at the top level and the work area is nested in it, as in
    // {x: 0, y: 0, width: 1920, height: 1080, workArea: {x: 0, y: 0, width: 1920, height: 1040}}.
    auto answer = rect_json(monitor->bounds);
    answer["workArea"] = rect_json(monitor->work_area);
    call.responder.json(answer);
  };
  // {x, y, width, height} of the content on the screen, and its shape: a list of such rectangles
  // in the content's coordinates, or null.
  p.commands["set_bounds"] = [](Invoke& call) {
    LogicalRect bounds;
    for (auto [key, field] : {std::pair{"x", &bounds.x}, {"y", &bounds.y}, {"width", &bounds.width},
                              {"height", &bounds.height}}) {
      auto value = plugin_arg<double>(call, key);
      // Leaves the whole handler, not just the loop. The window is touched only after all
      // arguments have been read, so a rejected call changes nothing.
      if (!value) return;
      *field = *value;
    }
    auto shape_value = optional_arg<nlohmann::json>(call, "shape");
    // An empty shape_value means either no shape or a rejected one; only answered() tells them
    // apart.
    if (call.responder.answered()) return;
    std::optional<std::vector<LogicalRect>> shape;
    if (shape_value) {
      if (!shape_value->is_array()) return call.responder.error(invalid_argument_text("shape", call.command, "array"));
      // Set before the loop so that an empty array reaches set_bounds as a list without
      // rectangles, which differs from the nullopt that null or a missing shape gives.
      shape.emplace();
      for (const auto& item : *shape_value) {
        auto rect = rect_of(item);
        // One bad rectangle rejects the call as a whole; the ones read before it are dropped.
        if (!rect) return call.responder.error(invalid_argument_text("shape", call.command, "x, y, width, height"));
        shape->push_back(*rect);
      }
    }
    reply(call, call.window->set_bounds(bounds, std::move(shape)));
  };
  p.commands["internal_toggle_maximize"] = [](Invoke& call) { reply(call, call.window->toggle_maximize()); };
  p.commands["set_opacity"] = [](Invoke& call) {
    auto opacity = plugin_arg<double>(call, "opacity");
    if (!opacity) return;
    reply(call, call.window->set_opacity(*opacity));
  };
  p.commands["set_ignore_cursor_events"] = [](Invoke& call) {
    auto ignore = plugin_arg<bool>(call, "ignore");
    // Tests whether the argument is there, not its value: false is valid and goes on to the
    // window.
    if (!ignore) return;
    reply(call, call.window->set_ignore_cursor_events(*ignore));
  };
  return p;
}

}  // namespace plavo_lib::framework
