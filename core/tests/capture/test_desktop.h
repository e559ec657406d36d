#pragma once

// A client of the virtual X session that the capture tests look at: it paints a known pattern
// over the whole screen and opens managed windows of given sizes, colours, names and owners.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/wait.h"

namespace plavo_lib::capture::testing {

// The colour the screen pattern has at a root position, as RGBA.
std::uint32_t pattern_rgba(std::int32_t x, std::int32_t y);

struct Extents {
  std::uint32_t left = 0, right = 0, top = 0, bottom = 0;
};

struct WindowSpec {
  std::int32_t x = 100, y = 100;
  std::uint32_t width = 300, height = 200;  // the client area
  std::uint32_t rgb = 0x336699;
  std::string title{};
  std::optional<std::string> wm_class{};  // the class part; empty leaves WM_CLASS unset
  std::uint32_t pid = 0;                  // 0 leaves _NET_WM_PID unset
  bool decorated = true;
  bool managed = true;  // false: no window manager runs, nothing to wait for
};

class TestDesktop {
 public:
  TestDesktop();
  ~TestDesktop();

  xcb_connection_t* xcb() const { return c_; }
  xcb_window_t root() const { return screen_->root; }

  // An unmanaged window over the whole screen showing the pattern; gone with destroy().
  xcb_window_t paint_pattern();
  // A window managed by the window manager, mapped and decorated as asked.
  xcb_window_t open_window(const WindowSpec& spec);
  // Resizes the client so that its frame, decoration included, is width x height.
  void set_frame_size(xcb_window_t window, std::uint32_t width, std::uint32_t height);
  void minimise(xcb_window_t window);
  void activate(xcb_window_t window);
  void destroy(xcb_window_t window);
  void warp_pointer(std::int16_t x, std::int16_t y);
  Extents extents(xcb_window_t window);
  void sync();

 private:
  xcb_atom_t atom(const char* name);
  std::vector<std::uint32_t> property32(xcb_window_t window, xcb_atom_t property);
  void set_property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
                    std::uint32_t length, const void* data);
  void send_to_root(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1 = 0);

  xcb_connection_t* c_;
  const xcb_screen_t* screen_;
  std::vector<xcb_window_t> windows_;
};

// Polls a condition for up to five seconds.
bool eventually(const auto& condition) {
  return plavo_test::wait_for(condition, std::chrono::seconds(5), std::chrono::milliseconds(10));
}

}  // namespace plavo_lib::capture::testing
