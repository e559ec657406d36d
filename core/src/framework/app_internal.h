#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app.h"

// What the framework's own parts reach inside an App: its native state, the calls and window
// events they hand in, the pages' listeners. The header stays inside framework/; every other
// folder sees App's public members only.
namespace plavo_lib::framework {

struct AppInternal {
  static App::Native& native(App& app) { return app.native(); }
  static void handle_invoke(App& app, Invoke& call) { app.handle_invoke(call); }
  static void window_event(App& app, Window& window, WindowEvent& event) { app.window_event(window, event); }
  static void window_destroyed(App& app, const std::string& label) { app.window_destroyed(label); }
  static std::vector<std::shared_ptr<Window>> windows_and_standby(App& app) { return app.windows_and_standby(); }
  static void move_listeners(App& app, const std::string& from, const std::string& to) {
    app.move_listeners(from, to);
  }
  static std::uint64_t listen(App& app, const std::string& label, std::string event, std::int64_t handler) {
    return app.listen(label, std::move(event), handler);
  }
  static void unlisten(App& app, const std::string& label, std::string_view event, std::uint64_t id) {
    app.unlisten(label, event, id);
  }
  static void forget_listeners(App& app, const std::string& label) { app.forget_listeners(label); }
};

}  // namespace plavo_lib::framework
