// A window's backdrop drawn natively, under the page: the frozen picture under its shade, the
// clear area and outline the page asks for, the page's guide lines, its label's pixels and its
// magnifier. A pointer motion then repaints the strips that changed, where a page drawing the same
// over the whole view made the web engine repaint all of it. Once the page has said what to draw,
// it paints nothing itself, and the view's own picture is left out.

#include <cmath>
#include <utility>

#include "overlay/backdrop_layer_internal.h"

namespace plavo_lib::overlay {

void set_colour(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0); }

namespace {

// A picture in device pixels, one of them per pixel of the window's surface.
void paint_picture(cairo_t* cr, cairo_surface_t* picture, double scale) {
  cairo_save(cr);
  cairo_scale(cr, 1 / scale, 1 / scale);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
}

// A box of the page's 1 px wide lines, on whole device pixels as the web engine lays it out.
void snapped_box(cairo_t* cr, double x, double y, double width, double height, double scale) {
  const double left = std::round(x * scale), top = std::round(y * scale);
  const double right = std::round((x + width) * scale), bottom = std::round((y + height) * scale);
  cairo_rectangle(cr, left / scale, top / scale, (right - left) / scale, (bottom - top) / scale);
}

bool has_area(const std::optional<MarkRect>& r) { return r && r->width > 0 && r->height > 0; }

void draw_marks(cairo_t* cr, BackdropLayer& layer, double width, double height, double scale) {
  const BackdropMarks& marks = layer.marks;
  if (has_area(marks.highlight)) {
    const MarkRect& h = *marks.highlight;
    const Outline& o = marks.outline;
    cairo_rectangle(cr, h.x, h.y, h.width, h.height);
    if (o.fill) {
      set_colour(cr, *o.fill);
      cairo_fill_preserve(cr);
    }
    if (o.width > 0) {
      set_colour(cr, o.stroke);
      cairo_set_line_width(cr, o.width);
      cairo_set_dash(cr, o.dashes.data(), static_cast<int>(o.dashes.size()), 0);
      cairo_stroke(cr);
    }
    cairo_new_path(cr);
  }
  if (marks.guides) {
    // Each line on its own, so where they cross both are laid on, as the page lays them.
    set_colour(cr, marks.guide_colour);
    snapped_box(cr, 0, marks.guides->y, width, 1, scale);
    cairo_fill(cr);
    snapped_box(cr, marks.guides->x, 0, 1, height, scale);
    cairo_fill(cr);
  }
  if (marks.label_image) paint_mark_image(cr, *marks.label_image);
  draw_magnifier(cr, layer);
}

void draw_backdrop(cairo_t* cr, BackdropLayer& layer, double width, double height, double scale) {
  if (layer.backdrop.picture == nullptr) return;
  paint_picture(cr, layer.backdrop.picture, scale);
  // The shade over all of it but the clear area (even-odd, as the page's shade path).
  cairo_rectangle(cr, 0, 0, width, height);
  if (const auto& h = layer.marks.highlight; has_area(h)) cairo_rectangle(cr, h->x, h->y, h->width, h->height);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source_rgba(cr, 0, 0, 0, layer.backdrop.shade_alpha / 255.0);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  draw_marks(cr, layer, width, height, scale);
}

void free_picture(BackdropLayer& layer) {
  BackdropPicture& b = layer.backdrop;
  if (b.picture != nullptr) cairo_surface_destroy(b.picture);
  b.picture = nullptr;
  forget_backdrop_upload(layer);
  drop_magnifier_surfaces(layer);
  b.pixels.reset();
  b.drawn = false;
}

cairo_surface_t* picture_of(const std::shared_ptr<const std::uint8_t>& pixels, int width, int height) {
  // Only read: cairo takes the pixels as a source.
  auto* data = const_cast<unsigned char*>(pixels.get());
  return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, width * 4);
}

// Whole device pixels around a box in the widget's logical units, and `margin` more.
cairo_rectangle_int_t around(double x, double y, double width, double height, double margin) {
  const int left = static_cast<int>(std::floor(x - margin)), top = static_cast<int>(std::floor(y - margin));
  const int right = static_cast<int>(std::ceil(x + width + margin));
  const int bottom = static_cast<int>(std::ceil(y + height + margin));
  return {left, top, right - left, bottom - top};
}

// The clear area of `m` on whole pixels, empty when it has none.
cairo_region_t* clear_region(const BackdropMarks& m) {
  cairo_region_t* clear = cairo_region_create();
  if (has_area(m.highlight)) {
    const auto box = around(m.highlight->x, m.highlight->y, m.highlight->width, m.highlight->height, 0);
    cairo_region_union_rectangle(clear, &box);
  }
  return clear;
}

void add_box(cairo_region_t* region, const MarkRect& r, double x, double y) {
  const auto box = around(x + r.x, y + r.y, r.width, r.height, 0);
  cairo_region_union_rectangle(region, &box);
}

}  // namespace

void add_magnifier_region(cairo_region_t* region, const Magnifier& m, const std::optional<MagnifierLook>& look) {
  add_box(region, look ? look->face.box : MarkRect{0, 0, m.box.width, m.box.height}, m.box.x, m.box.y);
  if (m.label) add_box(region, m.label->box, 0, 0);
}

namespace {

// Where the marks `a` and `b` differ in what they draw: where the clear area differs, the
// outlines of both (a changed size moves the dashes all along), the guides of both, and their
// labels and magnifiers where those changed.
cairo_region_t* changed_between(const BackdropMarks& a, const BackdropMarks& b, const std::optional<MagnifierLook>& look,
                                double width, double height) {
  cairo_region_t* changed = clear_region(a);
  cairo_region_t* clear_b = clear_region(b);
  cairo_region_xor(changed, clear_b);
  cairo_region_destroy(clear_b);
  for (const BackdropMarks* m : {&a, &b}) {
    if (has_area(m->highlight)) {
      const MarkRect& h = *m->highlight;
      const double edge = m->outline.width / 2 + 1;
      for (const cairo_rectangle_int_t& band :
           {around(h.x, h.y, h.width, 0, edge), around(h.x, h.y + h.height, h.width, 0, edge),
            around(h.x, h.y, 0, h.height, edge), around(h.x + h.width, h.y, 0, h.height, edge)})
        cairo_region_union_rectangle(changed, &band);
      // Where the clear area is filled, a new fill colour changes all of it.
      if (m->outline.fill && a.outline.fill != b.outline.fill) {
        const auto box = around(h.x, h.y, h.width, h.height, 0);
        cairo_region_union_rectangle(changed, &box);
      }
    }
    if (m->magnifier && a.magnifier != b.magnifier) add_magnifier_region(changed, *m->magnifier, look);
    if (m->label_image && a.label_image != b.label_image) add_box(changed, m->label_image->box, 0, 0);
    if (m->guides) {
      const auto across = around(0, m->guides->y, width, 1, 1), down = around(m->guides->x, 0, 1, height, 1);
      cairo_region_union_rectangle(changed, &across);
      cairo_region_union_rectangle(changed, &down);
    }
  }
  return changed;
}

// Draws through a group, so that the window never shows it half drawn. Until the page has said
// what to draw, the view paints into a group over the backdrop: it copies its picture of the page,
// clear pixels too, and it is its own window, so the backdrop can only be drawn here. After that,
// the view's own draw is left out: the web engine's first draw would also hold the main loop until
// the web process had painted the whole view.
void draw_through_group(const framework::LayerDraw& draw, BackdropLayer& layer) {
  cairo_t* cr = draw.cr;
  cairo_push_group(cr);
  draw_backdrop(cr, layer, draw.width, draw.height, draw.scale);
  if (!layer.marks_received) {
    cairo_push_group(cr);
    draw.page(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

// The toolkit draws on the window itself, and what is missing there is known here: what the
// marks changed and what the server exposed. While the page marks nothing, the window's X
// background shows all there is, and the window's first paint after it maps is left to it (at 4K
// the server would be busy with a whole window's paint just as the first press is to be drawn).
// Each box is drawn through a group of its own; one group around a guide's cross would span the
// whole window.
void draw_missing(const framework::LayerDraw& draw, BackdropLayer& layer) {
  if (!layer.marks_received || layer.unpainted == nullptr) {
    draw_through_group(draw, layer);
    return;
  }
  cairo_region_t* missing = layer.unpainted;
  layer.unpainted = cairo_region_create();
  const int width = static_cast<int>(draw.width), height = static_cast<int>(draw.height);
  if (layer.backdrop.background_set) {
    // Nothing drawn yet: the window shows the background, and lacks what the marks add to it.
    cairo_region_t* marked = changed_between({}, layer.marks, layer.magnifier_look, width, height);
    cairo_region_union(missing, marked);
    cairo_region_destroy(marked);
  } else if (cairo_region_is_empty(missing)) {
    // The toolkit's own repaint (a new size, a map): all of it.
    const cairo_rectangle_int_t all{0, 0, width, height};
    cairo_region_union_rectangle(missing, &all);
  }
  if (!cairo_region_is_empty(missing)) {
    // From now on the toolkit paints the window itself.
    layer.backdrop.drawn = true;
    drop_backdrop_background(layer);
    for (int i = 0, n = cairo_region_num_rectangles(missing); i < n; ++i) {
      cairo_rectangle_int_t box;
      cairo_region_get_rectangle(missing, i, &box);
      cairo_save(draw.cr);
      cairo_rectangle(draw.cr, box.x, box.y, box.width, box.height);
      cairo_clip(draw.cr);
      draw_through_group(draw, layer);
      cairo_restore(draw.cr);
    }
  }
  cairo_region_destroy(missing);
}

}  // namespace

BackdropLayer::BackdropLayer(Backdrop backdrop, PictureServer& server) : server(server), given(std::move(backdrop)) {}

BackdropLayer::~BackdropLayer() { drop_backdrop(*this); }

void BackdropLayer::attach(framework::LayerHost& window) {
  host = &window;
  set_backdrop(*this, given);
  given = {};
}

void BackdropLayer::draw(const framework::LayerDraw& draw) { draw_missing(draw, *this); }

void BackdropLayer::realized() {
  // The server's exposures, for the next draw: the toolkit draws on the window itself and gives
  // that draw no clip of what is missing. While the window's X background is set, nothing has
  // been drawn over it, and the server paints an exposure with it as it is.
  exposures = server.watch_exposures(host->x11_window(), [this](int x, int y, int width, int height) {
    if (unpainted == nullptr || backdrop.background_set) return;
    const double scale = host->scale();
    const auto box = around(x / scale, y / scale, width / scale, height / scale, 0);
    cairo_region_union_rectangle(unpainted, &box);
  });
}

void BackdropLayer::unrealizing() { exposures.reset(); }

void BackdropLayer::showing() { show_backdrop_as_background(*this); }

framework::NativeLayerMaker backdrop_layer(Backdrop backdrop) {
  return [backdrop = std::move(backdrop)] {
    return std::make_unique<BackdropLayer>(backdrop, default_picture_server());
  };
}

void set_backdrop(BackdropLayer& layer, const Backdrop& backdrop) {
  drop_backdrop(layer);
  if (backdrop.pixels == nullptr || backdrop.width == 0 || backdrop.height == 0) return;
  const int width = static_cast<int>(backdrop.width), height = static_cast<int>(backdrop.height);
  layer.backdrop.picture = picture_of(backdrop.pixels, width, height);
  layer.backdrop.pixels = backdrop.pixels;
  layer.backdrop.shade_alpha = backdrop.shade_alpha;
  layer.unpainted = cairo_region_create();
  upload_backdrop(layer);
  layer.host->invalidate(nullptr, false);
}

void drop_backdrop(BackdropLayer& layer) {
  if (layer.unpainted != nullptr) cairo_region_destroy(layer.unpainted);
  layer.unpainted = nullptr;
  free_picture(layer);
  layer.marks = {};
  layer.marks_received = false;
  layer.magnifier_look.reset();
}

void set_backdrop_marks(BackdropLayer& layer, const BackdropMarks& marks) {
  if (layer.marks_received && marks == layer.marks) return;
  cairo_region_t* changed = changed_between(layer.marks, marks, layer.magnifier_look, layer.host->width(),
                                            layer.host->height());
  layer.marks = marks;
  layer.marks_received = true;
  if (layer.backdrop.picture != nullptr) {
    if (layer.unpainted != nullptr) cairo_region_union(layer.unpainted, changed);
    layer.host->invalidate(changed, true);
  }
  cairo_region_destroy(changed);
}

}  // namespace plavo_lib::overlay
