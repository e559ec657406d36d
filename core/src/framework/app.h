#pragma once

#include <cstdint>
#include "base/expected.h"
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/context.h"
#include "framework/invoke.h"
#include "framework/state.h"
#include "framework/window.h"
#include "framework/worker_pool.h"

// The application: windows by label, the state registry, events to pages, the handlers the
// program installs and the event loop they run in.
namespace plavo_lib::framework {

struct RunEvent {
  enum class Kind { ready, exit_requested, exit };
  Kind kind;
  std::optional<int> code;  // exit_requested: the requested exit code, none when the last window closed
  void prevent_exit() { exit_prevented = true; }
  bool exit_prevented = false;
};

using PluginCommand = std::function<void(Invoke&)>;

// A plug-in: set up while the application is built, and the commands it answers under
// "plugin:<name>|<command>".
struct Plugin {
  std::string name{};
  std::function<plavo_lib::expected<void, std::string>(App&)> init{};
  std::map<std::string, PluginCommand, std::less<>> commands{};
};

using MenuHandler = std::function<void(App&, std::string_view id)>;
using SetupHandler = std::function<plavo_lib::expected<void, std::string>(App&)>;
using WindowEventHandler = std::function<void(Window&, WindowEvent&)>;
using InvokeHandler = std::function<bool(Invoke&)>;  // false: no such command
using RunEventHandler = std::function<void(App&, RunEvent&)>;

class App {
 public:
  struct Native;
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const AppContext& context() const { return context_; }

  StateRegistry& states() { return states_; }
  template <typename T>
  std::shared_ptr<T> state() const {
    return states_.get<T>();
  }

  // Windows by label; null when none has that label.
  std::shared_ptr<Window> get_window(std::string_view label);
  std::vector<std::shared_ptr<Window>> windows();
  // Builds a window; fails while a window with that label exists. A standby window of the same
  // kind is taken over instead when there is one.
  WindowResult<std::shared_ptr<Window>> build_window(WindowConfig config);

  // Runs `work` on the main loop once nothing else is waiting there, not before `delay_ms`.
  void when_idle(std::function<void(App&)> work, unsigned delay_ms = 0);
  // Builds a hidden, unmapped window from `config` (its label a standby label such as
  // "overlay-standby-1") whose page loads now, kept for the next build_window of a label of kind
  // `kind` ("overlay" for "overlay-3"). It is in no window list until then.
  void prepare_standby(std::string kind, WindowConfig config);
  // Standby windows of `kind`, loaded or loading.
  std::size_t standby_count(std::string_view kind);
  // Destroys the standby windows of `kind` beyond the first `keep`.
  void trim_standby(std::string_view kind, std::size_t keep);

  // Events to pages: every listener of `event` in every window, or of one window.
  void emit(std::string_view event, const nlohmann::json& payload);
  void emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload);

  // An exit request with a code; the run-event handler may prevent it.
  void exit(int code);
  // Ends the event loop at once (exit code 0).
  void quit();
  // Hands a menu item's id to the menu handler.
  void menu_event(std::string_view id);

  WorkerPool& workers() { return workers_; }

  // Runs the setup step and then the event loop; returns the exit code.
  int run(RunEventHandler on_run_event);

 private:
  friend class AppBuilder;
  // The framework's own parts reach the rest through it (framework/app_internal.h).
  friend struct AppInternal;
  Native& native() { return *native_; }
  void handle_invoke(Invoke& call);
  void window_event(Window& window, WindowEvent& event);
  void window_destroyed(const std::string& label);
  // Registered windows and standby windows alike (the bridge answers both).
  std::vector<std::shared_ptr<Window>> windows_and_standby();
  void move_listeners(const std::string& from, const std::string& to);
  std::uint64_t listen(const std::string& label, std::string event, std::int64_t handler);
  void unlisten(const std::string& label, std::string_view event, std::uint64_t id);
  void forget_listeners(const std::string& label);
  App(AppContext context, std::vector<Plugin> plugins);
  void request_exit(std::optional<int> code);
  void trim_standby_here(std::string_view kind, std::size_t keep);
  void deliver(const std::string& label, std::string_view event, const nlohmann::json& payload);
  void end_loop(int code);

  // The building thread owns the main context from the first member to the last, so that the
  // teardown, the states' included, runs there and no other thread can take the context over.
  struct MainContextHold {
    MainContextHold();
    ~MainContextHold();
    MainContextHold(const MainContextHold&) = delete;
    MainContextHold& operator=(const MainContextHold&) = delete;
  } main_context_;
  AppContext context_;
  std::vector<Plugin> plugins_;
  StateRegistry states_;
  WorkerPool workers_;
  std::unique_ptr<Native> native_;

  MenuHandler on_menu_;
  SetupHandler setup_;
  WindowEventHandler on_window_event_;
  InvokeHandler invoke_;
  RunEventHandler on_run_event_;

  std::map<std::string, std::shared_ptr<Window>, std::less<>> windows_;  // main thread only
  struct Standby {
    std::string kind;
    std::shared_ptr<Window> window;
  };
  std::vector<Standby> standby_;  // main thread only

  struct Listener {
    std::uint64_t id;
    std::string event;
    std::int64_t handler;
  };
  std::mutex listeners_lock_;
  std::map<std::string, std::vector<Listener>, std::less<>> listeners_;
  std::uint64_t next_listener_ = 1;

  std::optional<int> exit_code_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // gone once the application is torn down
};

class AppBuilder {
 public:
  AppBuilder& plugin(Plugin plugin);
  template <typename T>
  AppBuilder& manage(std::shared_ptr<T> value) {
    states_.push_back([value](StateRegistry& r) { return r.manage(value); });
    return *this;
  }
  AppBuilder& on_menu_event(MenuHandler handler);
  AppBuilder& setup(SetupHandler handler);
  AppBuilder& on_window_event(WindowEventHandler handler);
  AppBuilder& invoke_handler(InvokeHandler handler);

  // Opens the display, starts the web context and sets the plug-ins up in order.
  plavo_lib::expected<std::unique_ptr<App>, std::string> build(AppContext context);

 private:
  std::vector<Plugin> plugins_;
  std::vector<std::function<bool(StateRegistry&)>> states_;
  MenuHandler on_menu_;
  SetupHandler setup_;
  WindowEventHandler on_window_event_;
  InvokeHandler invoke_;
};

}  // namespace plavo_lib::framework
