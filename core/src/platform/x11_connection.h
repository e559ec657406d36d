#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One XCB connection to the display named by DISPLAY, with the atoms and property reads
// the capture layers share. Not thread-safe by itself; its owner serialises the calls.
namespace plavo_lib::platform {

template <typename T>
using X11Result = std::expected<T, std::string>;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// "<request> fehlgeschlagen (X11-Fehler <code>)"; frees the error.
std::string x11_request_failed(std::string_view request, xcb_generic_error_t* error);

class X11Connection {
 public:
  static X11Result<std::unique_ptr<X11Connection>> open();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  xcb_connection_t* xcb() const { return connection_; }
  const xcb_screen_t& screen() const { return *screen_; }
  xcb_window_t root() const { return screen_->root; }
  bool broken() const { return xcb_connection_has_error(connection_) != 0; }

  // Atoms are interned once; 0 (XCB_ATOM_NONE) when interning fails.
  xcb_atom_t atom(std::string_view name);

  // The raw items of a property of any type with the given item format (8 or 32 bits);
  // empty when the window does not have it.
  std::optional<std::vector<std::uint8_t>> property8(xcb_window_t window, xcb_atom_t property,
                                                     xcb_atom_t* type = nullptr);
  std::optional<std::vector<std::uint32_t>> property32(xcb_window_t window, xcb_atom_t property);

 private:
  X11Connection(xcb_connection_t* connection, const xcb_screen_t* screen);
  XcbReply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t property, std::uint8_t format);

  xcb_connection_t* connection_;
  const xcb_screen_t* screen_;
  std::map<std::string, xcb_atom_t, std::less<>> atoms_;
};

}  // namespace plavo_lib::platform
