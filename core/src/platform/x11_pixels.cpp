/*
 * Turns an area of the X11 root window into an RGBA image. A grab checks the size, tries the
 * shared memory segment and falls back to a GetImage reply when no segment can be set up; both
 * ways first work out the pixel layout and end in the same row-by-row conversion. The segment and
 * the cached answer about the extension live across grabs and belong to one connection, so they
 * must be dropped when the connection is replaced. The clipping function is separate, and callers
 * apply it beforehand to meet the grab's precondition.
 */
#include "platform/x11_pixels.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace plavo_lib::platform {
namespace {

// How the root window's pixels are laid out in an image reply.
struct PixelFormat {
  // Includes the padding at the end of a row, so it can be more than width * 4.
  std::uint32_t bytes_per_row;
  // Shifts within a pixel read as a 32-bit word in the host's byte order; a swapped server order
  // is already accounted for.
  int red_shift, green_shift, blue_shift;
};

// The visual tells which bits of a pixel are red, green and blue. The pointer leads into the
// connection's setup data: it must not be freed and is valid only while the connection is open.
const xcb_visualtype_t* root_visual(const xcb_screen_t& screen) {
  for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == screen.root_visual) return v.data;
    }
  }
  return nullptr;
}

// Accepts only a mask of eight adjacent bits: 0xff0000 gives 16, while a ten-bit channel such as
// 0x3ff00000 leaves 0x3ff after the shift and is refused. Zero is tested first because countr_zero
// then gives 32, and shifting a 32-bit value that far is undefined.
X11Result<int> byte_shift(std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  if (mask == 0 || (mask >> shift) != 0xff)
    return std::unexpected("Farbmaske " + std::to_string(mask) + " wird nicht unterstützt");
  return shift;
}

X11Result<PixelFormat> pixel_format(const X11Connection& connection, std::uint32_t width) {
  const xcb_setup_t* setup = xcb_get_setup(connection.xcb());
  const xcb_screen_t& screen = connection.screen();
  const xcb_format_t* format = nullptr;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    // The depth counts the bits that carry colour, not the storage: a depth of 24 usually comes in
    // 32 bits per pixel, so the format has to be looked up.
    if (f.data->depth == screen.root_depth) format = f.data;
  }
  const xcb_visualtype_t* visual = root_visual(screen);
  if (!format || !visual) return std::unexpected(std::string("Pixelformat des Bildschirms unbekannt"));
  if (format->bits_per_pixel != 32) {
    return std::unexpected("Pixelformat mit " + std::to_string(format->bits_per_pixel) +
                           " Bit je Pixel wird nicht unterstützt");
  }
  auto r = byte_shift(visual->red_mask), g = byte_shift(visual->green_mask), b = byte_shift(visual->blue_mask);
  if (!r) return std::unexpected(r.error());
  if (!g) return std::unexpected(g.error());
  if (!b) return std::unexpected(b.error());
  const std::uint32_t pad = format->scanline_pad;
  const std::uint32_t bits = width * 32u;
  // Pixels in the other byte order hold each byte-wide channel at the mirrored shift.
  const bool host_lsb = std::endian::native == std::endian::little;
  // With red at shift 16 and the orders differing, the red byte is found at 24 - 16 = 8 once the
  // word is read on this host.
  const bool swap = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != host_lsb;
  auto shift = [swap](int s) { return swap ? 24 - s : s; };
  // Rounds the row up to the server's scanline unit. Five pixels are 160 bits: a pad of 32 leaves
  // 20 bytes, a pad of 64 gives 192 bits, so 24 bytes.
  return PixelFormat{
      .bytes_per_row = (bits + pad - 1) / pad * pad / 8,
      .red_shift = shift(*r),
      .green_shift = shift(*g),
      .blue_shift = shift(*b),
  };
}

// Eight pixels at a time, so that the compiler turns the loop into vector code.
void convert_row(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst, std::uint32_t width,
                 const PixelFormat& f) {
  const int r = f.red_shift, g = f.green_shift, b = f.blue_shift;
  auto rgba = [=](std::uint32_t p) {
    // Alpha is set to opaque because the fourth byte of a root pixel lies outside the three colour
    // masks and may hold anything.
    return (p >> r & 0xff) | (p >> g & 0xff) << 8 | (p >> b & 0xff) << 16 | 0xff000000u;
  };
  std::uint32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    std::uint32_t in[8], out[8];
    // memcpy rather than a pointer cast, since the byte buffers promise no alignment for 32-bit
    // words.
    std::memcpy(in, src + std::size_t{x} * 4, sizeof in);
    for (int i = 0; i < 8; ++i) out[i] = rgba(in[i]);
    std::memcpy(dst + std::size_t{x} * 4, out, sizeof out);
  }
  // The last width % 8 pixels: a width of 19 leaves three for this loop.
  for (; x < width; ++x) {
    std::uint32_t p;
    std::memcpy(&p, src + std::size_t{x} * 4, 4);
    p = rgba(p);
    std::memcpy(dst + std::size_t{x} * 4, &p, 4);
  }
}

// Source rows advance by bytes_per_row, target rows by exactly width * 4, so the padding is
// dropped. The data must hold bytes_per_row * height bytes; nothing here checks that.
capture::Image to_rgba(const std::uint8_t* data, const PixelFormat& f, std::uint32_t width, std::uint32_t height) {
  const std::size_t size = std::size_t{width} * height * 4;
  capture::Pixels out(size);
  for (std::uint32_t row = 0; row < height; ++row) {
    convert_row(data + std::size_t{row} * f.bytes_per_row, out.data() + std::size_t{row} * width * 4, width, f);
  }
  return capture::make_image(width, height, std::move(out));
}

}  // namespace

// A System V segment that the server attaches to; its id is removed as soon as both sides
// hold it, so that it goes away with the last of them.
class SharedSegment {
 public:
  static std::unique_ptr<SharedSegment> make(std::size_t size) {
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* at = shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
      // Without this the segment would outlive the process, as System V memory is not freed on
      // exit.
      shmctl(id, IPC_RMID, nullptr);
      return nullptr;
    }
    return std::unique_ptr<SharedSegment>(new SharedSegment(id, size, static_cast<std::uint8_t*>(at)));
  }
  ~SharedSegment() {
    shmdt(address_);
    // An id still held here means that remove_id was not reached, for instance because the server
    // refused to attach.
    if (id_ >= 0) shmctl(id_, IPC_RMID, nullptr);
  }
  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;

  int id() const { return id_; }
  std::size_t size() const { return size_; }
  const std::uint8_t* data() const { return address_; }
  void remove_id() {
    shmctl(id_, IPC_RMID, nullptr);
    id_ = -1;
  }

 private:
  SharedSegment(int id, std::size_t size, std::uint8_t* address) : id_(id), size_(size), address_(address) {}
  int id_;
  std::size_t size_;
  std::uint8_t* address_;
};

// Works in 64 bits so that x + width cannot overflow. An area at x = -10 of width 100 becomes x =
// 0 with width 90; areas that merely touch the edge count as outside.
std::optional<RootArea> clip_to_root(const RootArea& area, std::uint32_t root_width, std::uint32_t root_height) {
  const std::int64_t left = std::max<std::int64_t>(area.x, 0);
  const std::int64_t top = std::max<std::int64_t>(area.y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{area.x} + area.width, root_width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{area.y} + area.height, root_height);
  if (right <= left || bottom <= top) return std::nullopt;
  return RootArea{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                  static_cast<std::uint32_t>(right - left), static_cast<std::uint32_t>(bottom - top)};
}

bool X11Pixels::shm_usable(X11Connection& connection) {
  if (!shm_wanted_) return false;
  if (!shm_present_) {
    // The first query may wait for the server. The reply belongs to xcb and must not be freed.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection.xcb(), &xcb_shm_id);
    shm_present_ = ext && ext->present;
  }
  return *shm_present_;
}

X11Result<capture::Image> X11Pixels::grab(X11Connection& connection, const RootArea& area) {
  // Width and height travel as 16-bit fields in the requests, so a larger value would be cut off
  // by the casts below.
  if (area.width == 0 || area.height == 0 || area.width > 0xffff || area.height > 0xffff) {
    return std::unexpected("Bildbereich " + std::to_string(area.width) + "x" + std::to_string(area.height) +
                           " ist ungültig");
  }
  if (shm_usable(connection)) {
    bool fell_back = false;
    auto image = grab_shm(connection, area, fell_back);
    // Only a failure to set up the segment leads to the plain road; other errors go straight to
    // the caller.
    if (!fell_back) return image;
    shm_present_ = false;  // the server cannot reach our memory: a remote display
  }
  return grab_plain(connection, area);
}

X11Pixels::X11Pixels(bool use_shm) : shm_wanted_(use_shm) {}
X11Pixels::~X11Pixels() = default;

void X11Pixels::release_segment(X11Connection& connection) {
  if (!segment_) return;
  xcb_shm_detach(connection.xcb(), server_segment_);
  // The detach only sits in xcb's buffer until it is flushed, and until the server handles it the
  // memory stays allocated.
  xcb_flush(connection.xcb());
  segment_.reset();
}

void X11Pixels::forget_server() {
  // Call this before grabbing over a new connection: a kept segment would be used with a
  // server_segment_ id that the new server has not attached.
  shm_present_.reset();
  segment_.reset();  // the old connection took the server's side with it
}

X11Result<capture::Image> X11Pixels::grab_shm(X11Connection& connection, const RootArea& area, bool& fell_back) {
  auto format = pixel_format(connection, area.width);
  if (!format) return std::unexpected(format.error());
  xcb_connection_t* c = connection.xcb();
  const std::size_t size = std::size_t{format->bytes_per_row} * area.height;
  // A segment that is large enough is reused, so it grows with the largest area and shrinks only
  // after a release.
  if (!segment_ || segment_->size() < size) {
    release_segment(connection);
    segment_ = SharedSegment::make(size);
    if (!segment_) {
      fell_back = true;
      return std::unexpected(std::string("kein gemeinsamer Speicher"));
    }
    server_segment_ = xcb_generate_id(c);
    // The check waits for the server's answer, so without an error the server holds the segment
    // and its id can be removed. The final 0 asks for write access, which the server needs to put
    // pixels there.
    if (xcb_generic_error_t* error = xcb_request_check(
            c, xcb_shm_attach_checked(c, server_segment_, static_cast<std::uint32_t>(segment_->id()), 0))) {
      std::free(error);
      segment_.reset();
      fell_back = true;
      return std::unexpected(std::string("kein gemeinsamer Speicher"));
    }
    segment_->remove_id();
  }

  xcb_generic_error_t* error = nullptr;
  // The pixels are complete only once the reply has arrived, so the segment must not be read
  // before that.
  XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
      c,
      xcb_shm_get_image(c, connection.root(), static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y),
                        static_cast<std::uint16_t>(area.width), static_cast<std::uint16_t>(area.height), ~0u,
                        XCB_IMAGE_FORMAT_Z_PIXMAP, server_segment_, 0),
      &error));
  if (!reply) return std::unexpected(x11_request_failed("ShmGetImage", error));
  return to_rgba(segment_->data(), *format, area.width, area.height);
}

X11Result<capture::Image> X11Pixels::grab_plain(X11Connection& connection, const RootArea& area) {
  auto format = pixel_format(connection, area.width);
  if (!format) return std::unexpected(format.error());
  xcb_connection_t* c = connection.xcb();
  xcb_generic_error_t* error = nullptr;
  XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection.root(), static_cast<std::int16_t>(area.x),
                    static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                    static_cast<std::uint16_t>(area.height), ~0u),
      &error));
  if (!reply) {
    return std::unexpected(x11_request_failed("GetImage", error));
  }
  // The conversion trusts the computed row length, so a shorter reply would be read past its end.
  if (static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) <
      std::size_t{format->bytes_per_row} * area.height) {
    return std::unexpected(std::string("GetImage lieferte zu wenige Bildpunkte"));
  }
  return to_rgba(xcb_get_image_data(reply.get()), *format, area.width, area.height);
}

}  // namespace plavo_lib::platform
