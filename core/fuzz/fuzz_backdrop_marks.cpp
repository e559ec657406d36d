// The reader of the marks an overlay's page posts to its window, on arbitrary bytes: what it
// accepts is drawn the way the window draws it, and leaves cairo able to draw on.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "overlay/backdrop_marks.h"

namespace {

namespace o = plavo_lib::overlay;

// Infinity would pass the size test below, so finiteness is checked on its own. A side of 0 is
// accepted here.
void check_box(const o::MarkRect& r) {
  fuzz_check(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height),
             "a box that is not finite");
  fuzz_check(r.width >= 0 && r.height >= 0, "a box of negative size");
}

// As the window paints a picture over its box.
void draw_image(cairo_t* cr, const o::MarkImage& image) {
  check_box(image.box);
  // These limits also keep the divisions by the picture's size further down away from 0.
  fuzz_check(image.width >= 1 && image.width <= 8192 && image.height >= 1 && image.height <= 1024,
             "a picture of a size no picture has");
  // One entry per pixel: a 200 by 50 picture must bring 10000.
  fuzz_check(image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height),
             "a picture without its pixels");
  cairo_save(cr);
  cairo_translate(cr, image.box.x, image.box.y);
  // Maps picture pixels onto the box: 200 pixels over a box 100 wide scale by 0.5. A box side of 0
  // would give a scale of 0, which cairo answers with an error that stays on the context.
  cairo_scale(cr, image.box.width / image.width, image.box.height / image.height);
  cairo_rectangle(cr, 0, 0, image.width, image.height);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Draws each part that is present onto a small surface of its own. The size of 64 does not limit
// the boxes, since cairo clips what lies outside.
void draw(const o::BackdropMarks& marks) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* cr = cairo_create(surface);
  if (const auto& h = marks.highlight) {
    check_box(*h);
    const o::Outline& outline = marks.outline;
    fuzz_check(outline.width >= 0 && outline.width <= 64, "an outline too wide");
    // An empty box or an outline of width 0 is valid and draws nothing.
    if (h->width > 0 && h->height > 0 && outline.width > 0) {
      cairo_rectangle(cr, h->x, h->y, h->width, h->height);
      cairo_set_line_width(cr, outline.width);
      // No dashes means a solid line. A negative dash, or dashes that are all 0, would put the
      // context into an error state.
      cairo_set_dash(cr, outline.dashes.data(), static_cast<int>(outline.dashes.size()), 0);
      cairo_stroke(cr);
    }
  }
  if (marks.label_image) draw_image(cr, *marks.label_image);
  if (const auto& m = marks.magnifier) {
    check_box(m->box);
    // Every cell must get the same whole width: size 120 with 15 pixels gives 8 each, while 16
    // pixels would leave a remainder. The tests for 1 come first, so the remainder never divides
    // by 0.
    fuzz_check(m->pixels >= 1 && m->size >= 1 && m->size % m->pixels == 0, "magnifier cells of unequal widths");
    cairo_save(cr);
    cairo_translate(cr, m->box.x, m->box.y);
    cairo_scale(cr, m->box.width / m->size, m->box.height / m->size);
    cairo_rectangle(cr, 0, 0, m->size, m->size);
    cairo_fill(cr);
    cairo_restore(cr);
    if (m->label) draw_image(cr, *m->label);
  }
  // A cairo context keeps its first error and ignores later drawing, so one look at the end covers
  // all calls above. It must come before the context is destroyed.
  fuzz_check(cairo_status(cr) == CAIRO_STATUS_SUCCESS, std::string("drawing the marks failed: ") +
                                                           cairo_status_to_string(cairo_status(cr)));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto read = o::read_backdrop_message(text);
  if (!read.message) {
    fuzz_check(!read.error.empty(), "refused without a reason");
    // Parts are only dropped from a message that is otherwise accepted.
    fuzz_check(read.dropped.empty(), "a part left out of a message refused");
    return 0;
  }
  for (const auto& part : read.dropped) fuzz_check(!part.empty(), "a part left out without a reason");
  if (const auto& look = read.message->look) {
    // A message carries either a look or marks, which is why this branch returns without calling
    // draw.
    fuzz_check(read.message->marks == o::BackdropMarks{}, "a look message with marks");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(surface);
    draw_image(cr, look->face);
    draw_image(cr, look->disc);
    fuzz_check(cairo_status(cr) == CAIRO_STATUS_SUCCESS, "drawing the look failed");
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
  }
  draw(read.message->marks);
  return 0;
}
