/*
 * Builds the list of windows a user can choose from, front-most first. Candidates come from the
 * window manager's stacking list when a manager is running and offers one, else from the children
 * of the root window; both are in bottom-to-top order, which the z-order values rely on. Each
 * candidate is then read in detail and dropped if it turns out unsuitable. Windows can vanish
 * between two requests, so a missing answer about one window means skipping it, while a lost
 * connection fails the whole list.
 */
#include "platform/x11_windows.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/display_geometry.h"

namespace plavo_lib::platform {
namespace {

// The two facts that decide whether a window can be offered at all.
struct Attributes {
  bool viewable;
  bool override_redirect;
};

// Empty when the window no longer exists. Viewable is stricter than mapped: all ancestors must be
// mapped as well.
std::optional<Attributes> attributes_of(X11Connection& connection, xcb_window_t window) {
  xcb_connection_t* c = connection.xcb();
  XcbReply<xcb_get_window_attributes_reply_t> reply(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
  if (!reply) return std::nullopt;
  return Attributes{reply->map_state == XCB_MAP_STATE_VIEWABLE, reply->override_redirect != 0};
}

// A missing property counts as not holding the atom, and XCB_ATOM_NONE never matches, even if the
// list contains a zero.
bool has_atom(const std::optional<std::vector<std::uint32_t>>& atoms, xcb_atom_t atom) {
  return atoms && atom != XCB_ATOM_NONE && std::ranges::find(*atoms, atom) != atoms->end();
}

// The outer frame in root coordinates, the window manager's decoration added.
std::optional<capture::PhysicalFrame> frame_of(X11Connection& connection, xcb_window_t window) {
  xcb_connection_t* c = connection.xcb();
  XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!geometry) return std::nullopt;
  // The geometry's own x and y are relative to the parent, which is often a frame of the window
  // manager, so the position is asked for in root coordinates instead.
  XcbReply<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, connection.root(), 0, 0), nullptr));
  if (!origin) return std::nullopt;
  std::uint32_t left = 0, right = 0, top = 0, bottom = 0;
  if (auto extents = connection.property32(window, connection.atom("_NET_FRAME_EXTENTS"));
      extents && extents->size() >= 4) {
    // The property's order is left, right, top, bottom. With fewer than four values the frame is
    // taken without decoration.
    left = (*extents)[0], right = (*extents)[1], top = (*extents)[2], bottom = (*extents)[3];
  }
  const std::uint32_t border = geometry->border_width;
  // The translated origin lies inside the border, so border and decoration are both subtracted. An
  // 800x600 window with its origin at (105, 130), border 1 and extents 4, 4, 24, 4 gives (100,
  // 105) and 810x630.
  return capture::PhysicalFrame{
      .x = origin->dst_x - static_cast<std::int32_t>(border + left),
      .y = origin->dst_y - static_cast<std::int32_t>(border + top),
      .width = geometry->width + 2 * border + left + right,
      .height = geometry->height + 2 * border + top + bottom,
  };
}

// Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough for the upper
// half: 0xe9 becomes 0xc3 0xa9.
std::string latin1_to_utf8(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      out += static_cast<char>(0xc0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3f));
    }
  }
  return out;
}

// Prefers the EWMH name, which is UTF-8 by definition. The older WM_NAME is converted only when
// its type is STRING, that is Latin-1; bytes of other types are passed on unchanged.
std::optional<std::string> title_of(X11Connection& connection, xcb_window_t window) {
  if (auto name = connection.property8(window, connection.atom("_NET_WM_NAME"))) {
    return std::string(name->begin(), name->end());
  }
  xcb_atom_t type = XCB_ATOM_NONE;
  auto name = connection.property8(window, XCB_ATOM_WM_NAME, &type);
  if (!name) return std::nullopt;
  if (type == XCB_ATOM_STRING) return latin1_to_utf8(*name);
  return std::string(name->begin(), name->end());
}

// A pid of 0 stands for unknown. Linux cuts the name in comm to 15 bytes, so long program names
// arrive shortened.
std::optional<std::string> process_name(std::uint32_t pid) {
  if (pid == 0) return std::nullopt;
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  if (!std::getline(comm, name) || name.empty()) return std::nullopt;
  return name;
}

// WM_CLASS holds "instance\0class\0"; the class names the application.
std::optional<std::string> app_of(X11Connection& connection, xcb_window_t window, std::uint32_t pid) {
  if (auto wm_class = connection.property8(window, XCB_ATOM_WM_CLASS)) {
    const std::string both(wm_class->begin(), wm_class->end());
    const std::string instance = both.substr(0, both.find('\0'));
    const std::size_t second = both.find('\0');
    // Copying from c_str() stops at the next zero byte: "editor\0Editor\0" yields "Editor".
    // Without any zero byte the class stays empty and the whole value serves as the instance.
    const std::string klass = second == std::string::npos ? "" : std::string(both.c_str() + second + 1);
    if (!klass.empty()) return klass;
    if (!instance.empty()) return instance;
  }
  return process_name(pid);
}

// Returns 0 when the window states no pid, which process_name understands as unknown.
std::uint32_t pid_of(X11Connection& connection, xcb_window_t window) {
  auto pid = connection.property32(window, connection.atom("_NET_WM_PID"));
  return pid && !pid->empty() ? (*pid)[0] : 0;
}

// A window that passed the first selection; its place in the vector is its place in the stacking
// order.
struct Candidate {
  xcb_window_t id;
  bool minimized;
};

// Reads one window; empty when it is gone or is not one a user picks.
std::optional<capture::WindowInfo> read_window(X11Connection& connection, Candidate candidate, std::int32_t z,
                                               xcb_window_t active, const std::vector<capture::DisplayInfo>& displays) {
  auto frame = frame_of(connection, candidate.id);
  // display_for_frame below needs a frame, so this check has to come first.
  if (!frame || frame->width == 0 || frame->height == 0) return std::nullopt;
  auto types = connection.property32(candidate.id, connection.atom("_NET_WM_WINDOW_TYPE"));
  if (has_atom(types, connection.atom("_NET_WM_WINDOW_TYPE_DESKTOP"))) return std::nullopt;
  auto title = title_of(connection, candidate.id);
  const bool tool = has_atom(types, connection.atom("_NET_WM_WINDOW_TYPE_UTILITY")) ||
                    has_atom(types, connection.atom("_NET_WM_WINDOW_TYPE_TOOLBAR"));
  // Utility windows and toolbars are kept only when they have a title by which a user could
  // recognise them.
  if (tool && title.value_or("").empty()) return std::nullopt;

  const std::uint32_t pid = pid_of(connection, candidate.id);
  return capture::WindowInfo{
      .id = candidate.id,
      .frame = frame,
      .z_order = z,
      .minimized = candidate.minimized,
      .foreground = candidate.id == active,
      .pid = pid,
      .app = app_of(connection, candidate.id, pid),
      .title = std::move(title),
      .display = display_for_frame(displays, *frame),
  };
}

// The window manager's own check window names itself when a manager runs.
bool window_manager_runs(X11Connection& connection) {
  const xcb_atom_t check = connection.atom("_NET_SUPPORTING_WM_CHECK");
  auto on_root = connection.property32(connection.root(), check);
  if (!on_root || on_root->empty()) return false;
  auto on_child = connection.property32((*on_root)[0], check);
  return on_child && !on_child->empty() && (*on_child)[0] == (*on_root)[0];
}

// Clients bottom to top; a client neither shown nor minimised is hidden by the manager
// (another desktop, for instance).
std::vector<Candidate> managed_candidates(X11Connection& connection, const std::vector<std::uint32_t>& stacking) {
  const xcb_atom_t hidden = connection.atom("_NET_WM_STATE_HIDDEN");
  std::vector<Candidate> candidates;
  for (xcb_window_t id : stacking) {
    auto attributes = attributes_of(connection, id);
    if (!attributes) continue;
    const bool minimized = has_atom(connection.property32(id, connection.atom("_NET_WM_STATE")), hidden);
    // Minimised windows are usually not viewable, so testing viewable alone would lose them.
    if (attributes->viewable || minimized) candidates.push_back({id, minimized});
  }
  return candidates;
}

// Used when no manager's list is at hand. QueryTree returns the children bottom to top, the same
// order as the stacking list. Override-redirect windows, typically menus and tooltips, are left
// out, and without a manager's state nothing counts as minimised.
X11Result<std::vector<Candidate>> root_children(X11Connection& connection) {
  xcb_connection_t* c = connection.xcb();
  xcb_generic_error_t* error = nullptr;
  XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, connection.root()), &error));
  if (!tree) {
    return std::unexpected(x11_request_failed("QueryTree", error));
  }
  // Points into the reply, so tree must stay alive throughout the loop.
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  std::vector<Candidate> candidates;
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    auto attributes = attributes_of(connection, children[i]);
    if (attributes && attributes->viewable && !attributes->override_redirect) {
      candidates.push_back({children[i], false});
    }
  }
  return candidates;
}

}  // namespace

X11Result<std::vector<capture::WindowInfo>> list_top_level_windows(X11Connection& connection,
                                                                   const std::vector<capture::DisplayInfo>& displays) {
  std::vector<Candidate> candidates;
  std::optional<std::vector<std::uint32_t>> stacking, active_list;
  // A manager that has gone leaves its root properties behind.
  if (window_manager_runs(connection)) {
    stacking = connection.property32(connection.root(), connection.atom("_NET_CLIENT_LIST_STACKING"));
    active_list = connection.property32(connection.root(), connection.atom("_NET_ACTIVE_WINDOW"));
  }
  // An empty list from the manager is still an answer and gives no windows; only a missing
  // property leads to the root's children.
  if (stacking) {
    candidates = managed_candidates(connection, *stacking);
  } else {
    auto children = root_children(connection);
    if (!children) return std::unexpected(children.error());
    candidates = std::move(*children);
  }
  // On a lost connection the attribute requests just come back empty, which would otherwise look
  // like a desktop without windows.
  if (connection.broken()) return std::unexpected(std::string("Verbindung zum X-Server abgebrochen"));

  // XCB_WINDOW_NONE equals no real window id, so no window is marked as foreground then.
  const xcb_window_t active = active_list && !active_list->empty() ? (*active_list)[0] : xcb_window_t{XCB_WINDOW_NONE};

  // Front-most first; the z-order value is the place in the bottom-to-top order.
  std::vector<capture::WindowInfo> windows;
  // The test before the decrement keeps the unsigned index from wrapping: three candidates are
  // visited as 2, 1, 0. Dropped candidates leave gaps in the z-order values.
  for (std::size_t i = candidates.size(); i-- > 0;) {
    if (auto window = read_window(connection, candidates[i], static_cast<std::int32_t>(i), active, displays)) {
      windows.push_back(std::move(*window));
    }
  }
  return windows;
}

}  // namespace plavo_lib::platform
