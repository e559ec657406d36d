#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a page asks its window to draw of the window's backdrop (a frozen picture under the page,
// shaded but for one clear area): the clear area with its outline, a pair of guide lines across
// the view, a label and a magnifier over them. Coordinates are the page's CSS pixels, the
// window's logical units.
namespace plavo_lib::overlay {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct MarkRect {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const MarkRect&, const MarkRect&) = default;
};

struct MarkPoint {
  double x = 0, y = 0;
  friend bool operator==(const MarkPoint&, const MarkPoint&) = default;
};

// The stroke along the clear area's edge, centred on it, and what fills the area first.
struct Outline {
  std::optional<Rgba> fill;
  Rgba stroke;
  double width = 0;
  std::vector<double> dashes;  // on, off, ... from the top-left corner, clockwise; empty: solid
  friend bool operator==(const Outline&, const Outline&) = default;
};

// A picture the page painted, shown over `box`: width x height pixels, premultiplied, in cairo's
// 32-bit order (native-endian ARGB).
struct MarkImage {
  MarkRect box;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  friend bool operator==(const MarkImage&, const MarkImage&) = default;
};

// The backdrop's own pixels around `source` (the top-left pixel of a square `pixels` across)
// enlarged into `box`: each to a cell of size / pixels of the enlargement's own `size` pixels,
// which are then fitted to the box; the middle pixel's cell framed 1 px wide inside in `centre`.
struct Magnifier {
  MarkRect box;
  MarkPoint source;
  int pixels = 0;
  int size = 0;
  Rgba centre;
  std::optional<MarkImage> label;  // under it
  friend bool operator==(const Magnifier&, const Magnifier&) = default;
};

// What a magnifier looks like wherever it is: `face` (its shadow and ring) under the enlargement,
// `disc` where the enlargement is seen (only its cover counts); boxes relative to the magnifier's.
struct MagnifierLook {
  MarkImage face;
  MarkImage disc;
};

struct BackdropMarks {
  std::optional<MarkRect> highlight;  // left clear of the shade, outlined
  Outline outline;
  std::optional<MarkPoint> guides;  // a 1 px line across the whole width and one down the whole height
  Rgba guide_colour;
  std::optional<MarkImage> label_image;  // over the outline and guides
  std::optional<Magnifier> magnifier;    // over all of that
  friend bool operator==(const BackdropMarks&, const BackdropMarks&) = default;
};

struct BackdropMessage {
  BackdropMarks marks;
  std::optional<MagnifierLook> look;  // a message with the look holds nothing else
};

// Reads a page's message: {"highlight": {x, y, width, height} or null, "outline":
// {"fill": colour or null, "stroke", "width", "dashes"}, "guides": {x, y} or null, "guide":
// colour, "labelImage": image or null, "magnifier": {x, y, width, height, sourceX, sourceY,
// pixels, size, centre: colour, label: image or null} or null}, or {"magnifierLook":
// {"face": image, "disc": image}}; an image is {x, y, width, height, pixelWidth, pixelHeight,
// "pixels": base64 RGBA, not premultiplied}, colours "#rrggbb" or "#rrggbbaa".
// Anything else is an error text, but for a label that cannot be drawn: the marks come without
// it, and `dropped` says which and why.
struct BackdropReadResult {
  std::optional<BackdropMessage> message;
  std::string error;
  std::vector<std::string> dropped;
};
BackdropReadResult read_backdrop_message(std::string_view text);

}  // namespace plavo_lib::overlay
