#pragma once

#include "overlay/picture_server.h"

namespace plavo_lib::platform {

// The backdrop's pictures on the toolkit's X server: uploads go over a connection of their own,
// which stays open since its pixmaps live as long as it does; everything else goes over the
// toolkit's connection.
class X11PictureServer final : public overlay::PictureServer {
 public:
  void upload(std::shared_ptr<const std::uint8_t> pixels, int width, int height,
              std::function<void(overlay::Pixmap)> done) override;
  cairo_surface_t* surface_of(overlay::Pixmap pixmap, int width, int height) override;
  overlay::Pixmap painted_pixmap(int width, int height, const std::function<void(cairo_t*)>& paint) override;
  void free_pixmap(overlay::Pixmap pixmap) override;
  bool set_background(std::uint64_t window, overlay::Pixmap pixmap, bool paint_now) override;
  void clear_background(std::uint64_t window) override;
  std::unique_ptr<overlay::ExposureWatch> watch_exposures(
      std::uint64_t window, std::function<void(int x, int y, int width, int height)> exposed) override;
};

}  // namespace plavo_lib::platform
