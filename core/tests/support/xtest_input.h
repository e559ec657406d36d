#pragma once

// Synthetic keys, buttons and pointer moves through the XTEST extension, looked up at run time
// so that the tests link no X library the program does not.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

namespace plavo_test {

class XTestInput {
 public:
  XTestInput() : display_(XOpenDisplay(nullptr)), library_(dlopen("libXtst.so.6", RTLD_NOW)) {
    if (library_ == nullptr) return;
    key_ = reinterpret_cast<decltype(key_)>(dlsym(library_, "XTestFakeKeyEvent"));
    button_ = reinterpret_cast<decltype(button_)>(dlsym(library_, "XTestFakeButtonEvent"));
    motion_ = reinterpret_cast<decltype(motion_)>(dlsym(library_, "XTestFakeMotionEvent"));
  }
  ~XTestInput() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (library_ != nullptr) dlclose(library_);
  }
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;

  bool usable() const { return display_ != nullptr && key_ != nullptr && button_ != nullptr && motion_ != nullptr; }

  // Ctrl+Shift+`key`, pressed and let go.
  void press_control_shift(KeySym key) {
    const unsigned codes[] = {code(XK_Control_L), code(XK_Shift_L), code(key)};
    for (unsigned c : codes) key_(display_, c, True, 0);
    for (int i = 2; i >= 0; --i) key_(display_, codes[i], False, 0);
    XFlush(display_);
  }
  void press(KeySym key) {
    key_(display_, code(key), True, 0);
    key_(display_, code(key), False, 0);
    XFlush(display_);
  }
  void button(bool down, unsigned which = 1) {
    button_(display_, which, down ? True : False, 0);
    XFlush(display_);
  }
  void move(int x, int y) {
    motion_(display_, -1, x, y, 0);
    XFlush(display_);
  }
  // Returns once the X server has taken every event sent so far.
  void sync() { XSync(display_, False); }

 private:
  unsigned code(KeySym key) const { return XKeysymToKeycode(display_, key); }

  Display* display_;
  void* library_;
  int (*key_)(Display*, unsigned, Bool, unsigned long) = nullptr;
  int (*button_)(Display*, unsigned, Bool, unsigned long) = nullptr;
  int (*motion_)(Display*, int, int, int, unsigned long) = nullptr;
};

}  // namespace plavo_test
