/*
 * Turns accelerators into passive key grabs on the X root window and calls their handlers on press
 * and release. Registration parses the text, finds the keycode, grabs it once per lock state and
 * records it in grabs_. Key events then arrive through a GDK filter on the root window, which
 * looks them up in that same list. X errors from grabbing are caught with GDK error traps and
 * returned as text.
 */
#include "platform/x11_hotkeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fmt/format.h>
#include <gdk/gdkx.h>

#include <array>
#include <vector>

#include "hotkeys/accelerator.h"
#include "platform/xkb_keycodes.h"

namespace plavo_lib::platform {
namespace {

// Which Mod bit a key sets depends on the server's keyboard mapping; the usual bit serves when the
// mapping names none.
unsigned modifier_of(Display* display, KeySym keysym, unsigned fallback) {
  unsigned mask = XkbKeysymToModifiers(display, keysym);
  return mask != 0 ? mask : fallback;
}

class X11Hotkeys final : public hotkeys::ShortcutBackend {
 public:
  explicit X11Hotkeys(GdkDisplay* display)
      : display_(display),
        xdisplay_(gdk_x11_display_get_xdisplay(display)),
        root_window_(gdk_screen_get_root_window(gdk_display_get_default_screen(display))),
        root_(gdk_x11_window_get_xid(root_window_)),
        alt_(modifier_of(xdisplay_, XK_Alt_L, Mod1Mask)),
        super_(modifier_of(xdisplay_, XK_Super_L, Mod4Mask)),
        num_lock_(modifier_of(xdisplay_, XK_Num_Lock, Mod2Mask)) {
    gdk_window_add_filter(root_window_, &X11Hotkeys::filter, this);
  }

  ~X11Hotkeys() override {
    (void)unregister_all();
    gdk_window_remove_filter(root_window_, &X11Hotkeys::filter, this);
  }

  // The GDK filter holds this object's address, so it must be neither copied nor moved.
  X11Hotkeys(const X11Hotkeys&) = delete;
  X11Hotkeys& operator=(const X11Hotkeys&) = delete;

  std::expected<void, std::string> register_shortcut(std::string_view accelerator,
                                                     hotkeys::ShortcutHandler handler) override {
    auto combination = hotkeys::parse_accelerator(accelerator);
    if (!combination) return std::unexpected(combination.error());
    // The key map is read anew for each registration, so a layout changed since the last one
    // counts.
    auto keycode = XkbKeycodes::read(xdisplay_).keycode(combination->key);
    if (!keycode) return std::unexpected("Taste gibt es auf dieser Tastatur nicht");
    unsigned modifiers = x_modifiers(combination->modifiers);
    // A second grab by the same client would raise no X error, so duplicates have to be found
    // here.
    for (const auto& grab : grabs_)
      if (grab.keycode == *keycode && grab.modifiers == modifiers)
        return std::unexpected("Kürzel ist schon für eine andere Aktion registriert");

    // Without the trap, GDK's error handler would end the program when another client already owns
    // the combination. Popping it waits for the server, so errors from all four grabs are known by
    // then.
    gdk_x11_display_error_trap_push(display_);
    for (unsigned locks : lock_states())
      XGrabKey(xdisplay_, static_cast<int>(*keycode), modifiers | locks, root_, False, GrabModeAsync,
               GrabModeAsync);
    if (int error = gdk_x11_display_error_trap_pop(display_); error != 0) {
      // Some lock states may have been grabbed before the refusal; none may stay.
      gdk_x11_display_error_trap_push(display_);
      ungrab(*keycode, modifiers);
      gdk_x11_display_error_trap_pop_ignored(display_);
      if (error == BadAccess) return std::unexpected("Kürzel wird schon von einem anderen Programm verwendet");
      return std::unexpected(fmt::format("X-Server hat das Kürzel abgelehnt (X11-Fehler {})", error));
    }
    // Recorded only after every grab succeeded, so grabs_ lists just what the server granted.
    grabs_.push_back({*keycode, modifiers, std::move(handler)});
    return {};
  }

  std::expected<void, std::string> unregister_all() override {
    gdk_x11_display_error_trap_push(display_);
    for (const auto& grab : grabs_) ungrab(grab.keycode, grab.modifiers);
    grabs_.clear();
    if (int error = gdk_x11_display_error_trap_pop(display_); error != 0)
      return std::unexpected(fmt::format("X-Server hat das Lösen der Kürzel abgelehnt (X11-Fehler {})", error));
    return {};
  }

 private:
  struct Grab {
    unsigned keycode;
    unsigned modifiers;
    hotkeys::ShortcutHandler handler;
    bool down = false;  // between press and release, so that key repeat starts nothing more
  };

  // X compares a passive grab's modifiers exactly, so one shortcut needs a grab for each lock
  // state. With Num Lock on Mod2, Control (4) is grabbed as 4, 6, 0x14 and 0x16.
  std::array<unsigned, 4> lock_states() const { return {0u, LockMask, num_lock_, LockMask | num_lock_}; }

  unsigned x_modifiers(std::uint8_t modifiers) const {
    unsigned mask = 0;
    if (modifiers & hotkeys::kControl) mask |= ControlMask;
    if (modifiers & hotkeys::kShift) mask |= ShiftMask;
    if (modifiers & hotkeys::kAlt) mask |= alt_;
    if (modifiers & hotkeys::kSuper) mask |= super_;
    return mask;
  }

  void ungrab(unsigned keycode, unsigned modifiers) {
    for (unsigned locks : lock_states()) XUngrabKey(xdisplay_, static_cast<int>(keycode), modifiers | locks, root_);
  }

  static GdkFilterReturn filter(GdkXEvent* native, GdkEvent*, gpointer self) {
    auto* event = static_cast<XEvent*>(native);
    if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
    return static_cast<X11Hotkeys*>(self)->on_key(event->xkey) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
  }

  bool on_key(const XKeyEvent& key) {
    if (key.window != root_) return false;
    constexpr unsigned kModifierBits = ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask |
                                       Mod4Mask | Mod5Mask;
    // Lock bits and pointer button bits are removed so that the rest compares with the registered
    // mask. Control+Shift with Caps Lock and Num Lock on Mod2 arrives as 0x17 and becomes 5.
    unsigned held = key.state & kModifierBits & ~(LockMask | num_lock_);
    for (auto& grab : grabs_) {
      if (grab.keycode != key.keycode) continue;
      if (key.type == KeyPress && grab.modifiers == held) {
        // A repeated press is still consumed, but the handler is not called again.
        if (grab.down) return true;
        grab.down = true;
        auto handler = grab.handler;  // a copy: the handler may change the registrations
        handler(hotkeys::KeyEvent::Pressed);
        // Return at once: the handler may have changed grabs_, leaving both the reference and the
        // loop invalid.
        return true;
      }
      // The modifiers may already be up when the key comes up.
      if (key.type == KeyRelease && grab.down) {
        // Cleared before the handler runs, since afterwards this entry may no longer exist.
        grab.down = false;
        auto handler = grab.handler;
        handler(hotkeys::KeyEvent::Released);
        return true;
      }
    }
    return false;
  }

  GdkDisplay* display_;
  Display* xdisplay_;
  GdkWindow* root_window_;
  Window root_;
  unsigned alt_;
  unsigned super_;
  unsigned num_lock_;
  std::vector<Grab> grabs_;
};

}  // namespace

std::expected<std::unique_ptr<hotkeys::ShortcutBackend>, std::string> make_x11_shortcut_backend() {
  GdkDisplay* display = gdk_display_get_default();
  // On a display of another kind, such as Wayland, the X11 calls in the constructor would not be
  // valid.
  if (!display || !GDK_IS_X11_DISPLAY(display))
    return std::unexpected("Globale Kürzel brauchen eine X11-Sitzung");
  return std::make_unique<X11Hotkeys>(display);
}

}  // namespace plavo_lib::platform
