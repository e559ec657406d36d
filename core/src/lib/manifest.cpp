/*
 * Assembles the context the framework starts from: product identity, content security policy,
 * assets and the one capability that lists what pages may call. context_thread_body runs
 * app_context on a thread with a large stack and waits for it, so to its caller it behaves like a
 * plain blocking call. page_capability flattens the kAllowed table into the command strings of
 * that capability.
 */
#include "lib/manifest.h"

#include <pthread.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/app_identity.h"
#include "base/window_labels.h"

namespace plavo_lib {
namespace {

// 8 MiB, or 8388608 bytes. It is set explicitly because the default stack of a new thread depends
// on the platform and can be much smaller than the main thread's.
constexpr std::size_t kContextStack = 8 * 1024 * 1024;

// The views point at string literals, which live as long as the program.
struct PluginCommands {
  std::string_view plugin;
  std::vector<std::string_view> commands;
};

// The default permissions of the framework's plug-ins, the dialog's open and save, and the
// window's set_size, start_dragging, set_ignore_cursor_events, set_opacity and set_bounds.
const PluginCommands kAllowed[] = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
      "framework_version", "version"}},
    {"dialog", {"open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
      "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
      "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
      "text"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
      "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
      "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
      "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
      "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position",
      "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "set_bounds",
      "set_ignore_cursor_events", "set_opacity", "set_size", "start_dragging", "theme", "title"}},
};

// Carries the input to the thread and the result back, since a pthread entry function takes and
// returns just a void pointer.
struct ThreadJob {
  framework::AssetTable assets;
  framework::AppContext result;
};

}  // namespace

framework::Capability page_capability() {
  framework::Capability c;
  // Four labels are matched exactly; overlay and pin windows are numbered, so they are given as
  // patterns. A window with a new label gets none of these commands until it is added here.
  c.windows = {std::string(labels::kEditor),   labels::numbered_pattern(labels::kOverlay),
               labels::numbered_pattern(labels::kPin), std::string(labels::kSettings),
               std::string(labels::kThumbnail), std::string(labels::kWelcome)};
  // Joins the plug-in and command names, so "event" with "emit" becomes "plugin:event|emit".
  for (const auto& group : kAllowed)
    for (auto command : group.commands)
      c.commands.insert("plugin:" + std::string(group.plugin) + "|" + std::string(command));
  return c;
}

framework::AppContext app_context(framework::AssetTable assets) {
  framework::AppContext context;
  // Filled by position: name, version, identifier, policy. All are strings, so a swapped pair
  // would still compile.
  context.config = {std::string(kProductName), std::string(kVersion), std::string(kAppIdentifier),
                    std::string(kContentSecurityPolicy)};
  context.capabilities.push_back(page_capability());
  context.assets = assets;
  return context;
}

framework::AppContext context_thread_body(framework::AssetTable assets) {
  // Lives on this function's stack while the thread writes to it, which holds only because the
  // join below comes before the return.
  ThreadJob job{assets, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  // The lambda captures nothing, so it converts to the function pointer pthread_create expects;
  // the job travels through the data argument.
  int failed = pthread_create(
      &thread, &attr,
      [](void* data) -> void* {
        auto& j = *static_cast<ThreadJob*>(data);
        j.result = app_context(j.assets);
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  // pthread_create returns the error number instead of setting errno, hence strerror(failed).
  // Throwing here also keeps the join from using a thread handle that was never set.
  if (failed != 0) throw std::runtime_error(std::string("Kontext-Thread nicht gestartet: ") + std::strerror(failed));
  pthread_join(thread, nullptr);
  // After the join the result is complete and no longer shared. A member of a local is not moved
  // implicitly, so without std::move it would be copied.
  return std::move(job.result);
}

}  // namespace plavo_lib
