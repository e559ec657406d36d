/*
 * Lists the monitors of the connection's root window through RandR. The version is negotiated
 * first, because the monitor request exists only from 1.5 on; then each monitor becomes one entry,
 * in the server's order. The scale is not read here but copied unchanged into every entry, empty
 * or not.
 */
#include "platform/x11_displays.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <string>

namespace plavo_lib::platform {

X11Result<std::vector<capture::DisplayInfo>> list_displays(X11Connection& connection, std::optional<float> scale) {
  xcb_connection_t* c = connection.xcb();
  xcb_generic_error_t* error = nullptr;
  XcbReply<xcb_randr_query_version_reply_t> version(
      xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), &error));
  if (!version) {
    std::free(error);
    return std::unexpected("der X-Server bietet kein RandR");
  }
  // Compares major before minor: 1.4 is refused, while 1.5 and any 2.x pass.
  if (version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5)) {
    return std::unexpected("der X-Server bietet RandR " + std::to_string(version->major_version) + "." +
                           std::to_string(version->minor_version) + ", gebraucht wird 1.5");
  }
  // The final 1 asks for active monitors only.
  XcbReply<xcb_randr_get_monitors_reply_t> monitors(
      xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection.root(), 1), &error));
  if (!monitors) {
    return std::unexpected(x11_request_failed("RRGetMonitors", error));
  }

  std::vector<capture::DisplayInfo> displays;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
    const xcb_randr_monitor_info_t& m = *it.data;
    displays.push_back({
        .id = m.name,
        .x = m.x,
        .y = m.y,
        .width = m.width,
        .height = m.height,
        .scale = scale,
        .primary = m.primary != 0,
    });
  }
  return displays;
}

}  // namespace plavo_lib::platform
