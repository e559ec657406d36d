/*
 * Runs the application: it owns the windows, the page event listeners, the plugins, the worker
 * pool and the GLib main loop. AppBuilder::build() assembles it, run() does the setup and then
 * loops until end_loop(), and the destructor takes everything down in a fixed order. Window lists
 * are reached through call_on_main() or from main-thread callbacks, while listeners have a lock of
 * their own because events may be sent from other threads. Page calls enter at handle_invoke(),
 * which tries plugins or the command table; events go back to the pages as scripts built by
 * dispatch_script().
 */
#include "framework/app.h"

#include <algorithm>
#include <chrono>

#include "framework/errors.h"
#include "base/detached_thread.h"
#include "base/log.h"
#include "base/process_end.h"
#include "base/window_labels.h"
#include "framework/main_thread.h"
#include "framework/app_internal.h"
#include "framework/native_internal.h"
#include "framework/quit_signals.h"

namespace plavo_lib::framework {
namespace {

constexpr std::size_t kWorkerThreads = 4;
constexpr auto kThreadsDeadline = std::chrono::seconds(2);

spdlog::logger& logger() { return log::target("plavo_lib::framework"); }

std::string dispatch_script(std::string_view event, std::uint64_t id, std::int64_t handler,
                            const nlohmann::json& payload) {
  // The payload becomes a JavaScript literal inside the call. The `&&` chain makes the script do
  // nothing on a page that has no dispatch function yet, and the replace handler turns invalid
  // UTF-8 into U+FFFD where dump() would otherwise throw.
  nlohmann::json message = {{"event", event}, {"id", id}, {"handler", handler}, {"payload", payload}};
  return "window.__PLAVO__ && window.__PLAVO__.dispatch && window.__PLAVO__.dispatch(" +
         message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
}

}  // namespace

// Window calls made during setup are carried out at once instead of waiting for a loop that has
// not started yet.
App::MainContextHold::MainContextHold() {
  g_main_context_acquire(g_main_context_default());
  open_main_queue();
}

App::MainContextHold::~MainContextHold() { g_main_context_release(g_main_context_default()); }

App::App(AppContext context, std::vector<Plugin> plugins)
    : context_(std::move(context)),
      plugins_(std::move(plugins)),
      workers_(kWorkerThreads),
      native_(std::make_unique<Native>()) {
  // Created but not running until run(); nullptr selects the default context, the same one
  // MainContextHold acquires and the destructor drains.
  native_->loop = g_main_loop_new(nullptr, FALSE);
}

App::~App() {
  close_main_queue();
  // Expires the token that when_idle() work checks, so callbacks that come due in the event loop
  // below drop themselves.
  life_.reset();
  auto open = windows();
  // `open` keeps the windows alive while both lists are emptied. With the lists empty,
  // window_destroyed() finds no entry for a window destroyed below and requests no exit.
  for (auto& s : standby_) open.push_back(s.window);
  standby_.clear();
  windows_.clear();
  for (auto& w : open) {
    if (!w->alive()) continue;
    w->mark_destroyed();
    gtk_widget_destroy(w->native().window);
  }
  // Handles what is already pending, such as the events of the destroyed widgets, without blocking
  // for new ones.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  // The threads that still work for this application, also those that the events just handled
  // started, end before it goes: their waits for the main loop or a dialog end with an error.
  // Whatever else they wait for (a stalled notification server, a long recognition) gets a short
  // while; tasks that have not started are dropped.
  abandon_dialogs();
  // One point in time shared by both waits, so workers and detached threads together get two
  // seconds, not two each.
  const auto deadline = std::chrono::steady_clock::now() + kThreadsDeadline;
  const std::size_t tasks_left = workers_.finish(deadline);
  if (const std::size_t left = tasks_left + wait_detached_threads(deadline); left > 0) {
    logger().info("Beendet, ohne auf {} laufende Arbeiten zu warten", left);
    // What they hold by reference must outlive them: the process ends here.
    end_process(exit_code_.value_or(0));
  }
  g_main_loop_unref(native_->loop);
  release_kept_view(*this);
  if (native_->web_context != nullptr) g_object_unref(native_->web_context);
}

// Gives the one web context the application's windows share, creating it on first use. The module
// and the schemes are attached once, before the context is first returned; the destructor releases
// it.
WebKitWebContext* web_context(App& app) {
  auto& native = AppInternal::native(app);
  if (native.web_context == nullptr) {
    // Made with the first window: the start up to the tray icon loads neither the web engine's
    // context nor the GL display it opens.
    native.web_context = webkit().webkit_web_context_new();
    load_web_process_module(app, native.web_context);
    register_schemes(app);
  }
  return native.web_context;
}

// Looks the label up on the main thread, where the window lists are changed. Gives null for an
// unknown label and for standby windows, which are kept apart; the shared pointer stays valid even
// if the window is unregistered afterwards.
std::shared_ptr<Window> App::get_window(std::string_view label) {
  return call_on_main([&]() -> std::shared_ptr<Window> {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second;
  });
}

// Returns a copy, so a caller can go through it while windows open or close.
std::vector<std::shared_ptr<Window>> App::windows() {
  return call_on_main([&] {
    std::vector<std::shared_ptr<Window>> out;
    for (auto& [label, w] : windows_) out.push_back(w);
    return out;
  });
}

// Registers a window under a label that must not be in use. A standby window of the same kind is
// taken over when there is one, otherwise a new window is created; when creation fails nothing is
// registered and the error is returned.
WindowResult<std::shared_ptr<Window>> App::build_window(WindowConfig config) {
  return call_on_main([&]() -> WindowResult<std::shared_ptr<Window>> {
    if (windows_.contains(config.label))
      return plavo_lib::unexpected("Fenster " + config.label + " existiert bereits");
    page_window_built(*this);
    const auto kind = labels::label_kind(config.label);
    // A loaded page first; one still loading starts again under the new label.
    auto of_kind = [&](bool loaded) {
      return std::find_if(standby_.begin(), standby_.end(), [&](const Standby& s) {
        return s.kind == kind && s.window->alive() && s.window->native().page_loaded == loaded;
      });
    };
    auto ready = of_kind(true);
    if (ready == standby_.end()) ready = of_kind(false);
    if (ready != standby_.end()) {
      // Copied first, because erasing the entry invalidates `ready` and drops the list's own
      // reference.
      auto window = ready->window;
      standby_.erase(ready);
      take_over_window(*window, config);
      windows_.emplace(config.label, window);
      return window;
    }
    auto window = create_window(*this, config);
    if (window) windows_.emplace(config.label, *window);
    return window;
  });
}

// Runs `work` on the main loop when idle, or after `delay_ms` when that is not 0. The callback
// holds a plain `this`, so it asks the weak token first; the destructor resets `life_` before it
// handles its last events.
void App::when_idle(std::function<void(App&)> work, unsigned delay_ms) {
  // Work that comes due while or after the application is torn down is dropped.
  auto guarded = [this, life = std::weak_ptr<int>(life_), work = std::move(work)] {
    if (life.lock()) work(*this);
  };
  if (delay_ms == 0)
    post_when_idle(std::move(guarded));
  else
    post_when_idle_after(delay_ms, std::move(guarded));
}

void App::prepare_standby(std::string kind, WindowConfig config) {
  call_on_main([&] {
    config.visible = false;
    page_window_built(*this);
    // A window with a native layer is given its geometry when taken over; realized now, its
    // X window and view are made while nothing waits for them.
    auto window = create_window(*this, config, config.has_native_layer);
    // Only logged, since a missing standby window costs no function: build_window() creates a
    // window when it finds none waiting.
    if (!window) {
      logger().warn("Bereitschaftsfenster {} nicht gebaut: {}", config.label, window.error());
      return;
    }
    standby_.push_back({std::move(kind), std::move(*window)});
  });
}

std::size_t App::standby_count(std::string_view kind) {
  return call_on_main([&] {
    return static_cast<std::size_t>(
        std::count_if(standby_.begin(), standby_.end(), [&](const Standby& s) { return s.kind == kind; }));
  });
}

void App::trim_standby(std::string_view kind, std::size_t keep) {
  call_on_main([&] { trim_standby_here(kind, keep); });
}

// Keeps the first `keep` standby windows of the kind and removes the rest: with three waiting and
// `keep` 1, the oldest stays and two go. Other kinds are left alone and do not count.
void App::trim_standby_here(std::string_view kind, std::size_t keep) {
  std::vector<std::shared_ptr<Window>> surplus;
  std::erase_if(standby_, [&](const Standby& s) {
    if (s.kind != kind) return false;
    if (keep > 0) {
      --keep;
      return false;
    }
    surplus.push_back(s.window);
    return true;
  });
  // Destroyed after the list is settled, because window_destroyed() erases from `standby_` too and
  // must not do so in the middle of erase_if().
  for (auto& w : surplus) (void)w->destroy();
}

std::vector<std::shared_ptr<Window>> App::windows_and_standby() {
  return call_on_main([&] {
    std::vector<std::shared_ptr<Window>> out;
    for (auto& [label, w] : windows_) out.push_back(w);
    for (auto& s : standby_) out.push_back(s.window);
    return out;
  });
}

// Hands the listeners of one label to another under a single lock, so no event finds them missing
// in between. Listeners already under `to` are replaced, not merged; when `from` has none, `to`
// stays as it is.
void App::move_listeners(const std::string& from, const std::string& to) {
  std::scoped_lock guard(listeners_lock_);
  auto it = listeners_.find(from);
  if (it == listeners_.end()) return;
  auto moved = std::move(it->second);
  listeners_.erase(it);
  listeners_[to] = std::move(moved);
}

std::uint64_t App::listen(const std::string& label, std::string event, std::int64_t handler) {
  std::scoped_lock guard(listeners_lock_);
  // The counter is shared by all labels, so an id is unique across windows.
  auto id = next_listener_++;
  listeners_[label].push_back({id, std::move(event), handler});
  return id;
}

void App::unlisten(const std::string& label, std::string_view event, std::uint64_t id) {
  std::scoped_lock guard(listeners_lock_);
  auto it = listeners_.find(label);
  if (it == listeners_.end()) return;
  // Both id and event name must match; an id given with another event removes nothing.
  std::erase_if(it->second, [&](const Listener& l) { return l.id == id && l.event == event; });
}

void App::forget_listeners(const std::string& label) {
  std::scoped_lock guard(listeners_lock_);
  listeners_.erase(label);
}

// Sends an event to the matching listeners of one window. The scripts are built under the lock but
// run after its release: get_window() may wait for the main thread, which itself may be waiting
// for this lock in window_destroyed().
void App::deliver(const std::string& label, std::string_view event, const nlohmann::json& payload) {
  std::vector<std::string> scripts;
  {
    std::scoped_lock guard(listeners_lock_);
    auto it = listeners_.find(label);
    if (it == listeners_.end()) return;
    for (const auto& l : it->second)
      if (l.event == event) scripts.push_back(dispatch_script(event, l.id, l.handler, payload));
  }
  if (scripts.empty()) return;
  auto window = get_window(label);
  if (!window) return;
  for (auto& s : scripts) window->eval(std::move(s));
}

void App::emit(std::string_view event, const nlohmann::json& payload) {
  std::vector<std::string> labels;
  {
    // Only the labels are collected here, as deliver() takes the same lock itself. A label that
    // disappears before its turn is skipped there.
    std::scoped_lock guard(listeners_lock_);
    for (auto& [label, list] : listeners_) labels.push_back(label);
  }
  for (auto& label : labels) deliver(label, event, payload);
}

void App::emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload) {
  deliver(std::string(label), event, payload);
}

// Asks for the end of the program from whatever thread. The run-event handler sees the request
// first and can stop it by setting `exit_prevented`; `code` is empty when the last window closed,
// which then ends with 0.
void App::request_exit(std::optional<int> code) {
  post_to_main([this, code] {
    RunEvent event{RunEvent::Kind::exit_requested, code};
    if (on_run_event_) on_run_event_(*this, event);
    if (event.exit_prevented) return;
    end_loop(code.value_or(0));
  });
}

void App::exit(int code) { request_exit(code); }

// Ends the loop without an exit_requested event, so unlike request_exit() it cannot be prevented;
// run() uses it for quit signals.
void App::quit() {
  post_to_main([this] { end_loop(0); });
}

void App::end_loop(int code) {
  // Set before the loop quits, because run() passes it to the exit event and returns it.
  exit_code_ = code;
  g_main_loop_quit(native_->loop);
}

void App::menu_event(std::string_view id) {
  // The id is copied into the closure, since the viewed text may be gone when the main thread gets
  // to it.
  post_to_main([this, id = std::string(id)] {
    if (on_menu_) on_menu_(*this, id);
  });
}

// Answers one page call. Names starting with "plugin:" are checked against the permissions for the
// calling window's label and then looked up in the plugins; other names go to the invoke handler,
// whose false result means an unknown command. An exception that reaches this point is logged and
// its text becomes the answer.
void App::handle_invoke(Invoke& call) {
  try {
    if (call.command.starts_with("plugin:")) {
      const std::string& label = call.window ? call.window->label() : std::string();
      if (!allowed(context_, call.command, label)) {
        call.responder.error(not_allowed_text(call.command, label));
        return;
      }
      auto bar = call.command.find('|');
      // For "plugin:window|show" the bar is at 13, so the name is the 6 characters from 7,
      // "window", and the command "show". Without a bar, `bar + 1` wraps to 0 and `command` is the
      // whole text.
      std::string_view name = std::string_view(call.command).substr(7, bar - 7);
      std::string_view command = std::string_view(call.command).substr(bar + 1);
      for (auto& plugin : plugins_) {
        if (plugin.name != name) continue;
        if (auto it = plugin.commands.find(command); it != plugin.commands.end()) {
          it->second(call);
          return;
        }
      }
      call.responder.error(not_supported_text(call.command));
      return;
    }
    if (!invoke_ || !invoke_(call)) call.responder.error(unknown_command_text(call.command));
  } catch (const std::exception& e) {
    logger().error("Befehl {} fehlgeschlagen: {}", call.command, e.what());
    call.responder.error(e.what());
  }
}

void App::window_event(Window& window, WindowEvent& event) {
  if (on_window_event_) on_window_event_(window, event);
}

// Drops the listeners, then the window from the list that holds it. A standby window ends here, so
// its loss never counts as closing the last window.
void App::window_destroyed(const std::string& label) {
  forget_listeners(label);
  if (std::erase_if(standby_, [&](const Standby& s) { return s.window->label() == label; }) > 0) return;
  if (windows_.erase(label) == 0) return;  // the application is being torn down
  if (windows_.empty()) request_exit(std::nullopt);
}

// Runs setup, then the loop, and returns the exit code. A failed setup returns 1 before any run
// event is sent; otherwise the handler gets ready before the loop and exit after it.
int App::run(RunEventHandler on_run_event) {
  on_run_event_ = std::move(on_run_event);
  if (setup_) {
    if (auto done = setup_(*this); !done) {
      logger().critical("Start abgebrochen: {}", done.error());
      return 1;
    }
  }
  RunEvent ready{RunEvent::Kind::ready, std::nullopt};
  if (on_run_event_) on_run_event_(*this, ready);
  {
    // Lives in the block with the loop, so signals lead to quit() only while there is a loop to
    // end.
    QuitSignals signals([this] { quit(); });
    g_main_loop_run(native_->loop);
  }
  close_main_queue();
  RunEvent done{RunEvent::Kind::exit, exit_code_};
  if (on_run_event_) on_run_event_(*this, done);
  return exit_code_.value_or(0);
}

AppBuilder& AppBuilder::plugin(Plugin plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}
AppBuilder& AppBuilder::on_menu_event(MenuHandler handler) {
  on_menu_ = std::move(handler);
  return *this;
}
AppBuilder& AppBuilder::setup(SetupHandler handler) {
  setup_ = std::move(handler);
  return *this;
}
AppBuilder& AppBuilder::on_window_event(WindowEventHandler handler) {
  on_window_event_ = std::move(handler);
  return *this;
}
AppBuilder& AppBuilder::invoke_handler(InvokeHandler handler) {
  invoke_ = std::move(handler);
  return *this;
}

plavo_lib::expected<std::unique_ptr<App>, std::string> AppBuilder::build(AppContext context) {
  // GDK would load the GL stack (Mesa and its LLVM: a sixth of the start-up time and 40 MiB) only
  // to rank visuals; no window of ours draws with GDK's GL, the pages draw in software.
  g_setenv("GDK_GL", "disable", FALSE);
  // Follows the environment setting, which has to be in place before GDK starts.
  if (!gtk_init_check(nullptr, nullptr)) return plavo_lib::unexpected("keine Anzeige verfügbar (DISPLAY)");
  std::vector<Plugin> plugins;
  // The built-in plugins come first, and handle_invoke() takes the first match, so an added plugin
  // cannot replace a built-in command of the same plugin name.
  plugins.push_back(app_plugin());
  plugins.push_back(event_plugin());
  plugins.push_back(window_plugin());
  for (auto& p : plugins_) plugins.push_back(std::move(p));
  plugins_.clear();
  // Context, plugins and handlers are moved out of the builder, so a builder serves for one
  // application.
  std::unique_ptr<App> app(new App(std::move(context), std::move(plugins)));
  for (auto& place : states_)
    if (!place(app->states_)) return plavo_lib::unexpected("ein Zustand ist doppelt registriert");
  app->on_menu_ = std::move(on_menu_);
  app->setup_ = std::move(setup_);
  app->on_window_event_ = std::move(on_window_event_);
  app->invoke_ = std::move(invoke_);
  // Runs last, when states and handlers are in place for the plugins to use. The first failure
  // ends the build, and the half-started application is destroyed on return.
  for (auto& plugin : app->plugins_) {
    if (!plugin.init) continue;
    if (auto done = plugin.init(*app); !done)
      return plavo_lib::unexpected("Plug-in " + plugin.name + ": " + done.error());
  }
  return app;
}

}  // namespace plavo_lib::framework
