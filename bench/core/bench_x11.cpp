/*
 * Drives an X session over one connection: it sends fake input through XTest, paints the root
 * window and searches the window tree. The XTest functions are looked up at run time, and the
 * constructor ends the program if one is missing, so the other methods call them unchecked. Both
 * searches walk the tree with a stack of pending windows, fed by children_of, and rely on the
 * error handler set in the constructor, as a window may vanish between two requests.
 */
#include "bench_x11.h"

#include "bench_process.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

namespace bench {
namespace {

// Copies the list so that Xlib's own can be freed here; a window that is gone gives an empty list.
std::vector<Window> children_of(Display* display, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> out;
  if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
    out.assign(children, children + count);
    XFree(children);
  }
  return out;
}

}  // namespace

// Windows come and go while the tree is walked; a window gone in between is no failure.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

Desk::Desk() : display_(XOpenDisplay(nullptr)), xtest_(dlopen("libXtst.so.6", RTLD_NOW)) {
  if (!display_) fail("no X display");
  // Holds for the whole process. Xlib's default handler would end the program on the first request
  // for a vanished window.
  XSetErrorHandler(ignore_x_error);
  if (!xtest_) fail("libXtst.so.6 not found");
  fake_key_ = reinterpret_cast<decltype(fake_key_)>(dlsym(xtest_, "XTestFakeKeyEvent"));
  fake_button_ = reinterpret_cast<decltype(fake_button_)>(dlsym(xtest_, "XTestFakeButtonEvent"));
  fake_motion_ = reinterpret_cast<decltype(fake_motion_)>(dlsym(xtest_, "XTestFakeMotionEvent"));
  if (!fake_key_ || !fake_button_ || !fake_motion_) fail("XTest functions missing");
  pid_atom_ = XInternAtom(display_, "_NET_WM_PID", False);
}

Desk::~Desk() { XCloseDisplay(display_); }

void Desk::set_background(const plavo_lib::capture::Image& frame) {
  const int screen = DefaultScreen(display_);
  const int width = DisplayWidth(display_, screen), height = DisplayHeight(display_, screen);
  // Comes from malloc because XDestroyImage below frees the pixel data along with the image.
  auto* data = static_cast<char*>(std::malloc(std::size_t(width) * height * 4));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The remainder tiles the frame: with a frame 1920 wide, screen column 2000 takes frame
      // column 80.
      const std::uint8_t* px = &frame->pixels[(std::size_t(y % frame->height) * frame->width + x % frame->width) * 4];
      auto* out = reinterpret_cast<std::uint8_t*>(data) + (std::size_t(y) * width + x) * 4;
      // Turns RGBA into the order blue, green, red, unused.
      out[0] = px[2], out[1] = px[1], out[2] = px[0], out[3] = 0;
    }
  XImage* image = XCreateImage(display_, DefaultVisual(display_, screen), 24, ZPixmap, 0, data, width, height, 32, 0);
  Window root = RootWindow(display_, screen);
  Pixmap pixmap = XCreatePixmap(display_, root, width, height, 24);
  GC gc = XCreateGC(display_, pixmap, 0, nullptr);
  XPutImage(display_, pixmap, gc, image, 0, 0, 0, 0, width, height);
  XSetWindowBackgroundPixmap(display_, root, pixmap);
  // A new background shows only once the window is cleared; the XSync below then waits until the
  // server has done it.
  XClearWindow(display_, root);
  XFreeGC(display_, gc);
  XDestroyImage(image);
  XSync(display_, False);
}

void Desk::key(const std::string& keys) {
  std::vector<unsigned> codes;
  std::istringstream parts(keys);
  for (std::string part; std::getline(parts, part, '+');) {
    if (part == "ctrl") part = "Control_L";
    if (part == "shift") part = "Shift_L";
    if (part == "alt") part = "Alt_L";
    const KeySym sym = XStringToKeysym(part.c_str());
    // Both an unknown name and a key missing from the keyboard map end up as code 0.
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
    if (code == 0) fail("no key for " + part);
    codes.push_back(code);
  }
  for (unsigned code : codes) fake_key_(display_, code, True, 0);
  // Released in reverse, so the modifiers are still down when the last key goes up.
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) fake_key_(display_, *it, False, 0);
  XFlush(display_);
}

void Desk::move_pointer(int x, int y) {
  fake_motion_(display_, -1, x, y, 0);
  XSync(display_, False);
}

void Desk::drag(int x0, int y0, int x1, int y1) {
  move_pointer(x0, y0);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  fake_button_(display_, 1, True, 0);
  XSync(display_, False);
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    // Multiplies before dividing, so the last step lands exactly on the end point: from 540 to
    // 1100, step 1 is at 610 and step 8 at 1100.
    move_pointer(x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * i / kSteps);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  fake_button_(display_, 1, False, 0);
  XSync(display_, False);
}

bool Desk::embedded_window_of(pid_t pid) {
  const Window root = DefaultRootWindow(display_);
  // Starts with the grandchildren of the root, so a window directly under the root never counts as
  // embedded.
  std::vector<Window> pending;
  for (Window top : children_of(display_, root))
    for (Window w : children_of(display_, top)) pending.push_back(w);
  while (!pending.empty()) {
    const Window w = pending.back();
    pending.pop_back();
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display_, w, pid_atom_, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &value) ==
            Success &&
        value) {
      // Xlib hands out 32-bit property items as unsigned long, whatever the size of that type.
      const bool match = items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid;
      XFree(value);
      if (match) return true;
    }
    for (Window c : children_of(display_, w)) pending.push_back(c);
  }
  return false;
}

int Desk::viewable_named(const std::string& name) {
  int found = 0;
  // Searches every depth, so a window that sits inside a frame window is counted too.
  std::vector<Window> pending = children_of(display_, DefaultRootWindow(display_));
  while (!pending.empty()) {
    const Window w = pending.back();
    pending.pop_back();
    char* got = nullptr;
    if (XFetchName(display_, w, &got) && got) {
      XWindowAttributes attributes;
      // IsViewable also demands that all ancestors are mapped, so a window in a hidden parent does
      // not count.
      if (name == got && XGetWindowAttributes(display_, w, &attributes) && attributes.map_state == IsViewable) ++found;
      XFree(got);
    }
    for (Window c : children_of(display_, w)) pending.push_back(c);
  }
  return found;
}

}  // namespace bench
