#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

#include "capture/image.h"

namespace bench {

// The session's X display as a user's input and eyes: keys and pointer through XTest, the
// windows the tray host took in, the root window's picture.
class Desk {
 public:
  Desk();
  ~Desk();
  Desk(const Desk&) = delete;
  Desk& operator=(const Desk&) = delete;

  // Paints `frame` (tiled) as the root window's background, so captures see screen-like content.
  void set_background(const plavo_lib::capture::Image& frame);
  // Presses and releases `keys` ("ctrl+shift+1"), as the keyboard would.
  void key(const std::string& keys);
  // Drags with the first button from one point to another in a few steps.
  void drag(int x0, int y0, int x1, int y1);
  void move_pointer(int x, int y);
  // Whether a window of process `pid` sits inside another program's window (a tray host).
  bool embedded_window_of(pid_t pid);
  // Viewable top-level windows named `name`.
  int viewable_named(const std::string& name);

 private:
  Display* display_;
  void* xtest_;
  int (*fake_key_)(Display*, unsigned, int, unsigned long) = nullptr;
  int (*fake_button_)(Display*, unsigned, int, unsigned long) = nullptr;
  int (*fake_motion_)(Display*, int, int, int, unsigned long) = nullptr;
  Atom pid_atom_;
};

}  // namespace bench
