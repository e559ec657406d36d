#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>

// What the backdrop needs of the X server: its picture as a pixmap there, the window's X
// background, and the exposures the server reports. Main thread only, but for `upload`'s work.
namespace plavo_lib::overlay {

using Pixmap = unsigned long;  // 0: none

// Watching a window's exposures until it goes.
class ExposureWatch {
 public:
  virtual ~ExposureWatch() = default;
};

class PictureServer {
 public:
  virtual ~PictureServer() = default;

  // Moves `pixels` (cairo's ARGB32, width * 4 bytes a row) into a pixmap of the screen's depth,
  // on a thread of its own; `done` runs on the main thread with it, unless the server refused it
  // (logged).
  virtual void upload(std::shared_ptr<const std::uint8_t> pixels, int width, int height,
                      std::function<void(Pixmap)> done) = 0;
  // A surface drawing from `pixmap` on the toolkit's connection; null where there is none (logged).
  virtual cairo_surface_t* surface_of(Pixmap pixmap, int width, int height) = 0;
  // A new pixmap of the screen's depth that `paint` draws into; 0 where it cannot be made (logged).
  virtual Pixmap painted_pixmap(int width, int height, const std::function<void(cairo_t*)>& paint) = 0;
  virtual void free_pixmap(Pixmap pixmap) = 0;
  // Makes `pixmap` the X background of `window`, painted at once when `paint_now`; false where
  // the window does not take it (another depth).
  virtual bool set_background(std::uint64_t window, Pixmap pixmap, bool paint_now) = 0;
  virtual void clear_background(std::uint64_t window) = 0;
  // Calls `exposed` with each box (device pixels) the server exposes of `window`, while the watch lives.
  virtual std::unique_ptr<ExposureWatch> watch_exposures(
      std::uint64_t window, std::function<void(int x, int y, int width, int height)> exposed) = 0;
};

// The X11 server of the running desktop, defined by platform/.
PictureServer& default_picture_server();

}  // namespace plavo_lib::overlay
