#pragma once

#include <xcb/shm.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "capture/image.h"
#include "platform/x11_connection.h"

// Reads an area of the root window as RGBA8: through a shared memory segment (MIT-SHM) where
// the server can reach one, else through a plain GetImage reply. At most two full copies of
// the area are alive at once: the server's pixels and the converted image. The segment is
// kept for the next grab: filling fresh shared pages costs more than the copy it saves.
namespace plavo_lib::platform {

struct RootArea {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

class SharedSegment;

class X11Pixels {
 public:
  // use_shm false always takes the GetImage road, as on a remote display.
  explicit X11Pixels(bool use_shm);
  ~X11Pixels();
  X11Pixels(const X11Pixels&) = delete;
  X11Pixels& operator=(const X11Pixels&) = delete;

  // The area must lie inside the root window.
  X11Result<capture::Image> grab(X11Connection& connection, const RootArea& area);
  // After a new connection the server may be another one.
  void forget_server();
  // Gives the shared segment back to both sides; the next grab makes a new one.
  void release_segment(X11Connection& connection);

 private:
  bool shm_usable(X11Connection& connection);
  X11Result<capture::Image> grab_shm(X11Connection& connection, const RootArea& area, bool& fell_back);
  X11Result<capture::Image> grab_plain(X11Connection& connection, const RootArea& area);

  bool shm_wanted_;
  std::optional<bool> shm_present_;
  std::unique_ptr<SharedSegment> segment_;
  xcb_shm_seg_t server_segment_ = 0;
};

// The part of the area that lies on the root window; empty when nothing does.
std::optional<RootArea> clip_to_root(const RootArea& area, std::uint32_t root_width, std::uint32_t root_height);

}  // namespace plavo_lib::platform
