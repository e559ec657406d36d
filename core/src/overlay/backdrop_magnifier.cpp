// A magnifier drawn natively over the backdrop: the look its page painted once (shadow and ring
// under the enlargement, the disc it is seen through), the backdrop's own pixels enlarged, and the
// coordinates' label the page paints at each motion. The enlargement is made in its own pixels
// first and fitted to its box after, smoothed where the box has more, as the web engine shows a
// canvas of that size in a larger box.

#include "base/log.h"
#include "overlay/backdrop_layer_internal.h"

namespace plavo_lib::overlay {
namespace {

cairo_surface_t* surface_of(const MarkImage& image) {
  // Only read: cairo takes the pixels as a source.
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data()));
  return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4);
}

// A copy of `image` like `like` (a pixmap in the X server when the picture is one there), so that
// its pixels are not sent to the server again at every draw.
cairo_surface_t* copy_like(cairo_surface_t* like, const MarkImage& image, cairo_content_t content) {
  cairo_surface_t* copy = cairo_surface_create_similar(like, content, image.width, image.height);
  cairo_surface_t* source = surface_of(image);
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(source);
  return copy;
}

// Sets the CTM so that the image's pixels fill its box, moved by (x, y).
void fit(cairo_t* cr, const MarkImage& image, double x, double y) {
  cairo_translate(cr, x + image.box.x, y + image.box.y);
  cairo_scale(cr, image.box.width / image.width, image.box.height / image.height);
}

void paint_image(cairo_t* cr, const MarkImage& image, cairo_surface_t* surface, double x, double y) {
  cairo_save(cr);
  fit(cr, image, x, y);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The enlargement in its own pixels: black where the square reaches beyond the picture.
void enlarge(cairo_surface_t* cells, cairo_surface_t* picture, const Magnifier& m) {
  const double cell = static_cast<double>(m.size) / m.pixels;
  cairo_t* cr = cairo_create(cells);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_save(cr);
  cairo_scale(cr, cell, cell);
  cairo_set_source_surface(cr, picture, -m.source.x, -m.source.y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  const double middle = (m.pixels / 2) * cell;
  set_colour(cr, m.centre);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, middle + 0.5, middle + 0.5, cell - 1, cell - 1);
  cairo_stroke(cr);
  cairo_destroy(cr);
}

// The look's and the enlargement's surfaces like the picture, made again for another size (and
// dropped with the picture they are like).
MagnifierSurfaces& surfaces_for(BackdropLayer& layer, int size) {
  MagnifierSurfaces& s = layer.magnifier_surfaces;
  cairo_surface_t* picture = layer.backdrop.picture;
  if (s.cells == nullptr || s.size != size) {
    drop_magnifier_surfaces(layer);
    s.size = size;
    s.cells = cairo_surface_create_similar(picture, CAIRO_CONTENT_COLOR, size, size);
    if (const auto& look = layer.magnifier_look) {
      s.face = copy_like(picture, look->face, CAIRO_CONTENT_COLOR_ALPHA);
      s.disc = copy_like(picture, look->disc, CAIRO_CONTENT_ALPHA);
    }
    // A surface that could not be made draws nothing; the magnifier is then missing, not wrong.
    for (cairo_surface_t* made : {s.cells, s.face, s.disc})
      if (made != nullptr && cairo_surface_status(made) != CAIRO_STATUS_SUCCESS)
        log::target("plavo_lib::overlay")
            .warn("Lupe nicht zeichenbar: {}", cairo_status_to_string(cairo_surface_status(made)));
  }
  return s;
}

}  // namespace

void draw_magnifier(cairo_t* cr, BackdropLayer& layer) {
  const auto& m = layer.marks.magnifier;
  if (!m || layer.backdrop.picture == nullptr) return;
  MagnifierSurfaces& s = surfaces_for(layer, m->size);
  const auto& look = layer.magnifier_look;
  if (look) paint_image(cr, look->face, s.face, m->box.x, m->box.y);
  // A draw of several boxes draws the magnifier for each of them.
  if (s.enlarged != m) {
    enlarge(s.cells, layer.backdrop.picture, *m);
    s.enlarged = m;
  }
  cairo_save(cr);
  cairo_matrix_t user;
  cairo_get_matrix(cr, &user);
  cairo_translate(cr, m->box.x, m->box.y);
  cairo_scale(cr, m->box.width / m->size, m->box.height / m->size);
  cairo_set_source_surface(cr, s.cells, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  // The source stays where it was set; the mask is laid by its own box.
  cairo_set_matrix(cr, &user);
  if (look) {
    fit(cr, look->disc, m->box.x, m->box.y);
    cairo_mask_surface(cr, s.disc, 0, 0);
  } else {
    cairo_rectangle(cr, m->box.x, m->box.y, m->box.width, m->box.height);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  if (m->label) paint_mark_image(cr, *m->label);
}

void paint_mark_image(cairo_t* cr, const MarkImage& image) {
  cairo_surface_t* surface = surface_of(image);
  paint_image(cr, image, surface, 0, 0);
  cairo_surface_destroy(surface);
}

void set_magnifier_look(BackdropLayer& layer, MagnifierLook look) {
  drop_magnifier_surfaces(layer);
  layer.magnifier_look = std::move(look);
  if (const auto& m = layer.marks.magnifier; m && layer.backdrop.picture != nullptr) {
    cairo_region_t* region = cairo_region_create();
    add_magnifier_region(region, *m, layer.magnifier_look);
    if (layer.unpainted != nullptr) cairo_region_union(layer.unpainted, region);
    layer.host->invalidate(region, false);
    cairo_region_destroy(region);
  }
}

void drop_magnifier_surfaces(BackdropLayer& layer) {
  MagnifierSurfaces& s = layer.magnifier_surfaces;
  for (cairo_surface_t* surface : {s.cells, s.face, s.disc})
    if (surface != nullptr) cairo_surface_destroy(surface);
  s = {};
}

}  // namespace plavo_lib::overlay
