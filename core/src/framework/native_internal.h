#pragma once

// The GTK and WebKit objects behind App and Window; only the framework's own files see them.

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/app.h"
#include "framework/native_layer.h"
#include "framework/webkit_library.h"
#include "framework/window.h"

namespace plavo_lib::framework {

struct App::Native {
  WebKitWebContext* web_context = nullptr;
  WebKitWebView* kept_view = nullptr;  // every page view relates to it and shares its process
  GMainLoop* loop = nullptr;
  // A closed window left garbage in the web process, released once windows are at rest.
  bool garbage_left = false;
  std::uint64_t page_changes = 0;
  // The web process's module is there and answered as asked (web_memory.cpp).
  std::shared_ptr<bool> web_module_works = std::make_shared<bool>(true);
};

struct Window::Native {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  // The window's child: the view, or an overlay of the layer's drawing area and the view.
  GtkWidget* content = nullptr;
  GtkWidget* layer_area = nullptr;
  // What draws under the page, and what it is given of the window (native_layer.cpp).
  std::unique_ptr<NativeLayer> layer;
  std::unique_ptr<LayerHost> layer_host;
  // The page channels of the window's views, and what their messages check that the window is
  // still there (page_channels.cpp).
  std::vector<std::string> page_channels;
  std::shared_ptr<int> life = std::make_shared<int>(0);
  std::string page;          // the page of the embedded assets it shows, e.g. "index.html"
  bool page_loaded = false;  // the current document finished loading
  // File drops: paths of the drag in progress and what the data request is for.
  std::vector<std::string> drag_paths;
  bool drag_entered = false;
  bool drop_pending = false;
  guint leave_source = 0;
  double drag_x = 0, drag_y = 0;
  // Where the primary button went down on the page, in root coordinates, while it is held.
  std::optional<std::pair<double, double>> primary_press;
  int size_corrections = 0;  // how often a fixed size may still be asked for again
  bool focus_reported = false;  // what the page last heard of the focus
  // A shape that waits for the window to take the size it was given (window_shape.cpp); a null
  // region takes the shape away.
  bool shape_pending = false;
  std::shared_ptr<cairo_region_t> pending_shape;
  int shape_width = 0, shape_height = 0;
  gulong shape_watch = 0;
  bool shaped = false;
  bool tooltip_held = false;  // pressed, and the pointer has not moved since (tooltips.cpp)
  guint grab_watch = 0;         // looks for a keyboard grab's end while the focus seems gone
  bool holds_keyboard = false;  // grabs the keyboard when it gains the focus (focus.cpp)
};

// A window is about to draw a frame; the drawing layer's upload memory stays (main thread only).
void upload_memory_in_use();
// Once no new frame came for a while, the drawing layer's unused upload memory goes back to the
// system (main thread only).
void release_upload_memory_later();

// A window closed: what its page left in the web process is released once windows are at rest
// (main thread only). A window built puts the release off.
void collect_page_garbage_later(App& app);
void page_window_built(App& app);
// Points the web context at the web process's own module beside the program.
void load_web_process_module(App& app, WebKitWebContext* context);
// The application's web context, made on the first call (main thread only).
WebKitWebContext* web_context(App& app);
// A new web view in the process all pages share, posting its page channels to `native`'s layer
// (main thread only).
WebKitWebView* new_page_view(App& app, Window::Native& native);
// Drops the kept view while the application is torn down.
void release_kept_view(App& app);
// Closes the dialogs still open while the application is torn down; nobody hears their choice,
// and a thread waiting for one gets none.
void abandon_dialogs();
// The address of `page` shown in the window labelled `label`.
std::string page_uri(const std::string& page, const std::string& label);
// Installs the plavo:// and ipc:// schemes on the application's web context.
void register_schemes(App& app);
// Builds the toplevel and its web view for `config`; a standby window is left unrealized, so that
// the window taking it over gets its geometry as a new one.
WindowResult<std::shared_ptr<Window>> create_window(App& app, const WindowConfig& config, bool realize = true);
// Gives a built window the label, title, size and position of `config` and tells its page.
void take_over_window(Window& window, const WindowConfig& config);
// Emits window events and plavo://focus and plavo://blur when the window gains or loses the focus.
void connect_focus(Window& window);
// Stops looking for a grab's end; called when the window goes.
void stop_focus_watch(Window::Native& native);
// Makes the window's child around its view: the view itself, or, for a window with a native
// layer, an overlay of a drawing area and the view.
void build_content(Window::Native& native, bool has_layer);
// Puts a new view into the content built for it (the view of a window with a native layer).
void place_view(Window::Native& native);
// The layer drawn under the page from now on, until another is set or the window goes.
void set_native_layer(Window::Native& native, std::unique_ptr<NativeLayer> layer);
// The hidden window is about to be shown.
void native_layer_showing(Window::Native& native);
// Hands what a page posts through `content` to the window's page channels on to its layer.
void receive_page_messages(Window::Native& native, WebKitUserContentManager* content);
// Sets the window's shape for bounds about to be given: at once when it also holds the window's
// present content (the same origin, nothing taken away there) or the size does not change, else
// once the window has the new size. Only where no compositing manager runs.
void shape_for_bounds(Window::Native& native, const std::optional<std::vector<LogicalRect>>& shape, bool origin_kept,
                      int width, int height);
// Keeps the view's tooltip from showing from a press until the pointer moves.
void hold_tooltips_after_presses(Window::Native& native);
// Emits plavo://drag-* events for files dragged onto the window's web view.
void connect_file_drops(Window& window);
// The built-in plug-ins "app", "event" and "window".
Plugin app_plugin();
Plugin event_plugin();
Plugin window_plugin();

// The own origin's pages start with this.
bool is_own_page(const char* uri);

}  // namespace plavo_lib::framework
