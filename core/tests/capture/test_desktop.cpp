/*
 * Plays the part of other programs on an X desktop, over an xcb connection of its own. Requests
 * are queued on that connection, and sync() makes a round trip so that the server has handled them
 * before code on another connection looks at the screen. What a window manager does comes later
 * still, so the methods that depend on it send their request and then poll properties or
 * attributes until the result shows. Windows created here are remembered in one list, which the
 * destructor uses to remove those still open.
 */
#include "test_desktop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <thread>
#include <chrono>

namespace plavo_lib::capture::testing {
namespace {

// xcb hands out replies allocated with malloc, so they are released with free and not with delete.
// A failed request gives null, which callers test before reading.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

// The three channels mix x and y differently, so that shifted, swapped or mirrored pixels stand
// out. At 1920,0 red is 13440 & 255 = 128, green is 1920 / 256 = 7 and blue is 1920 & 255 = 128,
// which packs to 0xff800780 with red in the lowest byte.
std::uint32_t pattern_rgba(std::int32_t x, std::int32_t y) {
  const std::uint32_t r = static_cast<std::uint32_t>(x * 7 + y) & 0xff;
  const std::uint32_t g = static_cast<std::uint32_t>(y * 3 + x / 256) & 0xff;
  const std::uint32_t b = static_cast<std::uint32_t>(x ^ (y * 5)) & 0xff;
  return r | g << 8 | b << 16 | 0xffu << 24;
}

TestDesktop::TestDesktop() {
  c_ = xcb_connect(nullptr, nullptr);
  // xcb_connect returns a connection object even when it fails, so the error has to be asked for.
  if (xcb_connection_has_error(c_)) throw std::runtime_error("no X display");
  screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
}

// The round trip comes after the destroy requests, so the windows are gone from the server before
// the next test opens its own desktop.
TestDesktop::~TestDesktop() {
  for (xcb_window_t w : windows_) xcb_destroy_window(c_, w);
  sync();
  xcb_disconnect(c_);
}

// The server answers a connection's requests in order, so the reply to this cheap question shows
// that the earlier ones were handled. The reply itself is of no interest and is freed at once.
void TestDesktop::sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

// The 0 is only_if_exists: a name the server does not know yet is created and not answered with
// none.
xcb_atom_t TestDesktop::atom(const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Reads at most 1024 values of 32 bits. A missing property, one of another format and a failed
// request all give an empty list, so callers can compare sizes or search without further checks.
std::vector<std::uint32_t> TestDesktop::property32(xcb_window_t window, xcb_atom_t property) {
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                             nullptr),
      &std::free);
  if (!reply || reply->format != 32) return {};
  const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return {data, data + reply->value_len};
}

// `length` counts elements of `format` bits, not bytes: 5 for five 32-bit values, the byte count
// for text of format 8.
void TestDesktop::set_property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
                               std::uint32_t length, const void* data) {
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, property, type, format, length, data);
}

// Window managers select these two event masks on the root, so a request sent there reaches them
// although the message names another window. The flush sends it off without waiting for any
// effect.
void TestDesktop::send_to_root(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  event.data.data32[0] = d0;
  event.data.data32[1] = d1;
  xcb_send_event(c_, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c_);
}

xcb_window_t TestDesktop::paint_pattern() {
  const std::uint16_t w = screen_->width_in_pixels, h = screen_->height_in_pixels;
  const xcb_pixmap_t pixmap = xcb_generate_id(c_);
  xcb_create_pixmap(c_, screen_->root_depth, pixmap, root(), w, h);
  const xcb_gcontext_t gc = xcb_generate_id(c_);
  xcb_create_gc(c_, gc, pixmap, 0, nullptr);

  // The maximum request length is given in units of 4 bytes, and 64 bytes are kept back for the
  // request's own header. At a limit of 65535 units and a width of 3200, that leaves 262076 /
  // 12800 = 20 rows for each put.
  const std::size_t max_bytes = std::size_t{xcb_get_maximum_request_length(c_)} * 4 - 64;
  const std::uint16_t rows_per_put = static_cast<std::uint16_t>(std::min<std::size_t>(h, max_bytes / (w * 4u)));
  std::vector<std::uint8_t> rows(std::size_t{w} * 4 * rows_per_put);
  for (std::uint16_t top = 0; top < h; top += rows_per_put) {
    const std::uint16_t count = static_cast<std::uint16_t>(std::min<int>(rows_per_put, h - top));
    for (std::uint16_t r = 0; r < count; ++r) {
      for (std::uint16_t x = 0; x < w; ++x) {
        const std::uint32_t rgba = pattern_rgba(x, top + r);
        std::uint8_t* p = &rows[(std::size_t{r} * w + x) * 4];
        // The pixel goes into memory as blue, green, red and an unused byte, while pattern_rgba()
        // has red lowest; the shifts swap the two ends.
        p[0] = static_cast<std::uint8_t>(rgba >> 16), p[1] = static_cast<std::uint8_t>(rgba >> 8);
        p[2] = static_cast<std::uint8_t>(rgba), p[3] = 0;
      }
    }
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, w, count, 0, static_cast<std::int16_t>(top), 0,
                  screen_->root_depth, static_cast<std::uint32_t>(std::size_t{w} * 4 * count), rows.data());
  }

  const xcb_window_t window = xcb_generate_id(c_);
  // The values must follow the order of the mask bits: the background pixmap first, then
  // override-redirect. The latter keeps a window manager from framing, moving or listing the
  // window.
  const std::uint32_t values[] = {pixmap, 1};
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, root(), 0, 0, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen_->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c_, window);
  xcb_free_gc(c_, gc);
  // The server keeps the pixmap for as long as the window uses it as its background, so the
  // client's name for it can go now.
  xcb_free_pixmap(c_, pixmap);
  windows_.push_back(window);
  sync();
  return window;
}

xcb_window_t TestDesktop::open_window(const WindowSpec& spec) {
  const xcb_window_t window = xcb_generate_id(c_);
  const std::uint32_t values[] = {spec.rgb};
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, root(), static_cast<std::int16_t>(spec.x),
                    static_cast<std::int16_t>(spec.y), static_cast<std::uint16_t>(spec.width),
                    static_cast<std::uint16_t>(spec.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                    XCB_CW_BACK_PIXEL, values);
  const xcb_atom_t utf8 = atom("UTF8_STRING");
  set_property(window, atom("_NET_WM_NAME"), utf8, 8, static_cast<std::uint32_t>(spec.title.size()), spec.title.data());
  if (spec.wm_class) {
    // WM_CLASS holds two strings, instance and class, each closed by a zero byte. The zeros are
    // added as counted characters because a literal would end at the first.
    const std::string both = "plavo-test" + std::string(1, '\0') + *spec.wm_class + std::string(1, '\0');
    set_property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(both.size()), both.data());
  }
  if (spec.pid) set_property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &spec.pid);
  // WM_NORMAL_HINTS with the position and size given by the user, so that the manager keeps them.
  std::uint32_t hints[18] = {1u | 2u, static_cast<std::uint32_t>(spec.x), static_cast<std::uint32_t>(spec.y),
                             spec.width, spec.height};
  // The hints, like the other properties, are in place before the window is mapped, since a
  // manager reads them when it takes the window over.
  set_property(window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
  if (!spec.decorated) {
    const std::uint32_t motif[5] = {2, 0, 0, 0, 0};  // decorations: none
    const xcb_atom_t motif_atom = atom("_MOTIF_WM_HINTS");
    set_property(window, motif_atom, motif_atom, 32, 5, motif);
  }
  xcb_map_window(c_, window);
  windows_.push_back(window);
  sync();
  if (!spec.managed) return window;
  const xcb_atom_t stacking = atom("_NET_CLIENT_LIST_STACKING"), frame = atom("_NET_FRAME_EXTENTS");
  // Listed by the manager, given frame extents and viewable: callers measure frames and compare
  // the stacking order, which holds only after all three.
  eventually([&] {
    auto list = property32(root(), stacking);
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr), &std::free);
    return std::ranges::find(list, window) != list.end() && property32(window, frame).size() == 4 && attributes &&
           attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  });
  return window;
}

// The property lists left, right, top, bottom, the order of the fields. Without four values the
// window counts as undecorated.
Extents TestDesktop::extents(xcb_window_t window) {
  auto e = property32(window, atom("_NET_FRAME_EXTENTS"));
  if (e.size() != 4) return {};
  return {e[0], e[1], e[2], e[3]};
}

// With extents of 1, 1, 20 and 5, a frame of 40 x 60 asks for a client of 38 x 35. The frame must
// be larger than the decoration, since the subtraction is unsigned.
void TestDesktop::set_frame_size(xcb_window_t window, std::uint32_t width, std::uint32_t height) {
  const Extents e = extents(window);
  const std::uint32_t size[] = {width - e.left - e.right, height - e.top - e.bottom};
  xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  sync();
  eventually([&] {
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr), &std::free);
    return g && g->width == size[0] && g->height == size[1];
  });
}

void TestDesktop::minimise(xcb_window_t window) {
  send_to_root(window, atom("WM_CHANGE_STATE"), 3);  // IconicState
  const xcb_atom_t state = atom("_NET_WM_STATE"), hidden = atom("_NET_WM_STATE_HIDDEN");
  eventually([&] { return std::ranges::count(property32(window, state), hidden) > 0; });
}

void TestDesktop::activate(xcb_window_t window) {
  const xcb_atom_t active = atom("_NET_ACTIVE_WINDOW");
  auto is_active = [&] {
    auto now = property32(root(), active);
    return !now.empty() && now[0] == window;
  };
  // The window manager may still hand the focus to a window mapped just before: asked again
  // until the answer holds for a moment.
  for (int attempt = 0; attempt < 20; ++attempt) {
    // The first value names the source of the request: 2 stands for a pager, which managers tend
    // to obey where they might refuse an ordinary application.
    send_to_root(window, active, 2, XCB_CURRENT_TIME);  // as a pager asks
    eventually(is_active);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (is_active()) return;
  }
}

void TestDesktop::destroy(xcb_window_t window) {
  xcb_destroy_window(c_, window);
  // Forgotten here so that the destructor does not destroy the same id again.
  std::erase(windows_, window);
  sync();
}

void TestDesktop::warp_pointer(std::int16_t x, std::int16_t y) {
  xcb_warp_pointer(c_, XCB_WINDOW_NONE, root(), 0, 0, 0, 0, x, y);
  sync();
}

}  // namespace plavo_lib::capture::testing
