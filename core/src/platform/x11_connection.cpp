/*
 * Opens an XCB connection to the default display and wraps the requests made on it. open() is the
 * sole way to get an instance, so an X11Connection starts out with a working connection and a
 * valid screen, and its destructor disconnects. The two typed property readers share one private
 * read, which turns a failed request, a missing property and an unexpected item format alike into
 * an empty result.
 */
#include "platform/x11_connection.h"

#include <cstdlib>
#include <cstring>

namespace plavo_lib::platform {

std::string x11_request_failed(std::string_view request, xcb_generic_error_t* error) {
  std::string text = std::string(request) + " fehlgeschlagen";
  if (error) text += " (X11-Fehler " + std::to_string(error->error_code) + ")";
  std::free(error);
  return text;
}

X11Result<std::unique_ptr<X11Connection>> X11Connection::open() {
  int screen_number = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(connection)) {
    // xcb_connect returns an object even on failure, and that object still has to be disconnected.
    xcb_disconnect(connection);
    const char* name = std::getenv("DISPLAY");
    return std::unexpected("keine Verbindung zum X-Server (DISPLAY=" + std::string(name ? name : "") + ")");
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Steps to the screen that the display name selects: for ":0.1" screen_number is 1 and the loop
  // advances once. Running out of screens leaves it.rem at 0, which is refused below.
  for (int i = 0; i < screen_number && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) {
    xcb_disconnect(connection);
    return std::unexpected("X-Server nennt den Bildschirm " + std::to_string(screen_number) + " nicht");
  }
  return std::unique_ptr<X11Connection>(new X11Connection(connection, it.data));
}

X11Connection::X11Connection(xcb_connection_t* connection, const xcb_screen_t* screen)
    : connection_(connection), screen_(screen) {}

X11Connection::~X11Connection() { xcb_disconnect(connection_); }

xcb_atom_t X11Connection::atom(std::string_view name) {
  if (auto found = atoms_.find(name); found != atoms_.end()) return found->second;
  auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data());
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr));
  // A failure is not cached, so the next call with this name asks the server again.
  if (!reply) return XCB_ATOM_NONE;
  atoms_.emplace(std::string(name), reply->atom);
  return reply->atom;
}

XcbReply<xcb_get_property_reply_t> X11Connection::property(xcb_window_t window, xcb_atom_t property,
                                                           std::uint8_t format) {
  if (property == XCB_ATOM_NONE) return nullptr;
  // Long enough for any title or window list the capture reads (4 MiB).
  auto cookie = xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 20);
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
  // The server answers a request for a property the window lacks with type None, not with an
  // error. The format check keeps callers from reading items at the wrong width.
  if (!reply || reply->type == XCB_ATOM_NONE || reply->format != format) return nullptr;
  return reply;
}

std::optional<std::vector<std::uint8_t>> X11Connection::property8(xcb_window_t window, xcb_atom_t property,
                                                                  xcb_atom_t* type) {
  auto reply = this->property(window, property, 8);
  if (!reply) return std::nullopt;
  if (type) *type = reply->type;
  const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
  return std::vector<std::uint8_t>(data, data + xcb_get_property_value_length(reply.get()));
}

std::optional<std::vector<std::uint32_t>> X11Connection::property32(xcb_window_t window, xcb_atom_t property) {
  auto reply = this->property(window, property, 32);
  if (!reply) return std::nullopt;
  const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // With format 32, value_len counts 32-bit items, not bytes, so it fits the typed pointer
  // directly.
  return std::vector<std::uint32_t>(data, data + reply->value_len);
}

}  // namespace plavo_lib::platform
