#pragma once

// The backdrop layer's state, shared by its files.

#include <cstdint>
#include <memory>
#include <optional>

#include "framework/native_layer.h"
#include "overlay/backdrop.h"
#include "overlay/backdrop_marks.h"
#include "overlay/picture_server.h"

namespace plavo_lib::overlay {

// A backdrop's picture: a cairo surface over the given pixels, or over a pixmap once they are in
// the X server, and its shade.
struct BackdropPicture {
  cairo_surface_t* picture = nullptr;
  std::shared_ptr<const std::uint8_t> pixels;  // gone once the pixmap is there
  std::uint8_t shade_alpha = 0;
  std::uint64_t upload = 0;  // the upload under way (backdrop_upload.cpp)
  Pixmap pixmap = 0;
  Pixmap background = 0;  // the pixmap shaded, the window's X background until its first paint
  bool background_set = false;
  bool drawn = false;  // the toolkit has painted the window since it was set
};

// A magnifier's look and enlargement as surfaces like the backdrop's picture, for as long as it is
// the picture (backdrop_magnifier.cpp).
struct MagnifierSurfaces {
  int size = 0;
  cairo_surface_t* cells = nullptr;
  cairo_surface_t* face = nullptr;
  cairo_surface_t* disc = nullptr;
  std::optional<Magnifier> enlarged;  // the mark `cells` holds
};

class BackdropLayer final : public framework::NativeLayer {
 public:
  BackdropLayer(Backdrop backdrop, PictureServer& server);
  ~BackdropLayer() override;

  void attach(framework::LayerHost& host) override;
  void draw(const framework::LayerDraw& draw) override;
  void realized() override;
  void unrealizing() override;
  void showing() override;
  void page_message(std::string_view channel, std::string_view text) override;

  PictureServer& server;
  framework::LayerHost* host = nullptr;
  Backdrop given;
  // The backdrop drawn under the page for the window's life, and what the page asked to draw
  // over it.
  BackdropPicture backdrop;
  BackdropMarks marks;
  bool marks_received = false;  // the page said what it draws: then it paints nothing itself
  std::optional<MagnifierLook> magnifier_look;
  // What the window lacks of the backdrop's drawing: what the marks changed and the server exposed
  // since the last draw.
  cairo_region_t* unpainted = nullptr;
  MagnifierSurfaces magnifier_surfaces;
  std::unique_ptr<ExposureWatch> exposures;
};

// The backdrop drawn under the page from now on, with no marks; drop_backdrop lets it go.
void set_backdrop(BackdropLayer& layer, const Backdrop& backdrop);
void drop_backdrop(BackdropLayer& layer);
// Just before showing the window: the X server paints the shaded picture where the window is
// exposed, until the toolkit's first paint (drop_backdrop_background).
void show_backdrop_as_background(BackdropLayer& layer, bool paint_now = false);
void drop_backdrop_background(BackdropLayer& layer);
// Moves the backdrop's pixels into the X server, in the background; the picture is then drawn
// from there. forget_backdrop_upload lets go of the upload and the pixmap.
void upload_backdrop(BackdropLayer& layer);
void forget_backdrop_upload(BackdropLayer& layer);
// What the page asks to draw over the backdrop from now on; repaints where it changed.
void set_backdrop_marks(BackdropLayer& layer, const BackdropMarks& marks);
// The magnifier of the marks, drawn over the rest of them, and its look from now on
// (backdrop_magnifier.cpp); where it draws (backdrop_layer.cpp).
void draw_magnifier(cairo_t* cr, BackdropLayer& layer);
void set_magnifier_look(BackdropLayer& layer, MagnifierLook look);
void drop_magnifier_surfaces(BackdropLayer& layer);
void add_magnifier_region(cairo_region_t* region, const Magnifier& m, const std::optional<MagnifierLook>& look);
// A picture the page painted, over its box (backdrop_magnifier.cpp); a mark's colour as the
// source (backdrop_layer.cpp).
void paint_mark_image(cairo_t* cr, const MarkImage& image);
void set_colour(cairo_t* cr, Rgba c);

}  // namespace plavo_lib::overlay
