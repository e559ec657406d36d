#include "overlay/backdrop_marks.h"

#include <cmath>

#include <glib.h>

#include <nlohmann/json.hpp>

namespace plavo_lib::overlay {
namespace {

using nlohmann::json;

// Far beyond any display, so that a wild number draws nothing odd and overflows nothing.
constexpr double kLargest = 1'000'000;
constexpr double kWidestStroke = 64;
constexpr std::size_t kMostDashes = 16;
// A picture: a window's name across a 4K display at scale 2, a magnifier's look at scale 4.
constexpr double kWidestImage = 8192, kHighestImage = 1024;
constexpr double kMostMagnifiedPixels = 64, kLargestMagnifier = 1024;
// A box holds at most this many of its picture's pixels in a unit: far beyond any display's scale,
// and the drawer's scale from pixels to box stays one that cairo can invert.
constexpr double kMostPixelsPerUnit = 64;
// Dash cycles along the clear area's edge: a display's whole edge in dashes of a few pixels, a
// few milliseconds of stroking.
constexpr double kMostDashCycles = 1 << 17;

struct Bad {
  std::string what;
};

double number(const json& value, const char* name, double low = -kLargest) {
  const auto it = value.find(name);
  if (it == value.end() || !it->is_number()) throw Bad{std::string(name) + " fehlt oder ist keine Zahl"};
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < low || v > kLargest) throw Bad{std::string(name) + " liegt außerhalb"};
  return v;
}

const json& object(const json& value, const char* name) {
  const auto it = value.find(name);
  if (it == value.end() || !it->is_object()) throw Bad{std::string(name) + " fehlt oder ist kein Objekt"};
  return *it;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Rgba colour(const json& value, const char* name) {
  const auto it = value.find(name);
  if (it == value.end() || !it->is_string()) throw Bad{std::string(name) + " fehlt oder ist keine Farbe"};
  const std::string& text = it->get_ref<const std::string&>();
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') throw Bad{std::string(name) + " ist keine Farbe"};
  std::uint8_t parts[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = hex_digit(text[i + 1]), lo = hex_digit(text[i + 2]);
    if (hi < 0 || lo < 0) throw Bad{std::string(name) + " ist keine Farbe"};
    parts[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return {parts[0], parts[1], parts[2], parts[3]};
}

bool is_null(const json& value, const char* name) {
  const auto it = value.find(name);
  return it == value.end() || it->is_null();
}

// The outline of `highlight`.
Outline outline(const json& value, const std::optional<MarkRect>& highlight) {
  Outline o;
  if (!is_null(value, "fill")) o.fill = colour(value, "fill");
  o.stroke = colour(value, "stroke");
  o.width = number(value, "width", 0);
  if (o.width > kWidestStroke) throw Bad{"width liegt außerhalb"};
  const auto dashes = value.find("dashes");
  if (dashes == value.end() || !dashes->is_array() || dashes->size() > kMostDashes)
    throw Bad{"dashes ist keine kurze Liste"};
  double total = 0;
  for (const json& d : *dashes) {
    if (!d.is_number() || !std::isfinite(d.get<double>()) || d.get<double>() < 0 || d.get<double>() > kLargest)
      throw Bad{"dashes enthält keine Länge"};
    o.dashes.push_back(d.get<double>());
    total += d.get<double>();
  }
  // Dashes of no length at all would never advance along the edge.
  if (!o.dashes.empty() && total <= 0) throw Bad{"dashes enthält keine Länge"};
  if (!o.dashes.empty() && highlight && highlight->width > 0 && highlight->height > 0 &&
      2 * (highlight->width + highlight->height) / total > kMostDashCycles)
    throw Bad{"dashes zu kurz für den Umriss"};
  return o;
}

// A box of `width` x `height` that shows `pixels_across` x `pixels_down` pixels.
void holds(const MarkRect& box, double pixels_across, double pixels_down, const char* name) {
  if (box.width * kMostPixelsPerUnit < pixels_across || box.height * kMostPixelsPerUnit < pixels_down)
    throw Bad{std::string(name) + " ist zu klein für seine Pixel"};
}

int pixel_count(const json& value, const char* name, double most) {
  const double v = number(value, name, 1);
  if (v != std::floor(v) || v > most) throw Bad{std::string(name) + " liegt außerhalb"};
  return static_cast<int>(v);
}

MarkImage image(const json& value) {
  MarkImage m;
  m.box = {number(value, "x"), number(value, "y"), number(value, "width", 0), number(value, "height", 0)};
  m.width = pixel_count(value, "pixelWidth", kWidestImage);
  m.height = pixel_count(value, "pixelHeight", kHighestImage);
  holds(m.box, m.width, m.height, "Bildfeld");
  const auto text = value.find("pixels");
  if (text == value.end() || !text->is_string()) throw Bad{"pixels fehlt"};
  const std::size_t count = static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height);
  // Base64 holds three bytes in four characters; a text of another length is not these pixels.
  if (text->get_ref<const std::string&>().size() != (count * 4 + 2) / 3 * 4) throw Bad{"pixels passt nicht zur Größe"};
  gsize length = 0;
  guchar* bytes = g_base64_decode(text->get_ref<const std::string&>().c_str(), &length);
  if (length != count * 4) {
    g_free(bytes);
    throw Bad{"pixels passt nicht zur Größe"};
  }
  m.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t r = bytes[i * 4], g = bytes[i * 4 + 1], b = bytes[i * 4 + 2], a = bytes[i * 4 + 3];
    const auto times_alpha = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    m.pixels[i] = a << 24 | times_alpha(r) << 16 | times_alpha(g) << 8 | times_alpha(b);
  }
  g_free(bytes);
  return m;
}

// A label is drawn only where it can be: one that cannot (a window's name wider than any picture)
// is left out and named in `dropped`, and the rest of the marks is drawn.
std::optional<MarkImage> image_or_null(const json& value, const char* name, std::vector<std::string>& dropped) {
  if (is_null(value, name)) return std::nullopt;
  try {
    return image(object(value, name));
  } catch (const Bad& bad) {
    dropped.push_back(std::string(name) + ": " + bad.what);
    return std::nullopt;
  }
}

Magnifier magnifier(const json& value, std::vector<std::string>& dropped) {
  Magnifier m;
  m.box = {number(value, "x"), number(value, "y"), number(value, "width", 0), number(value, "height", 0)};
  m.source = {number(value, "sourceX"), number(value, "sourceY")};
  m.pixels = pixel_count(value, "pixels", kMostMagnifiedPixels);
  m.size = pixel_count(value, "size", kLargestMagnifier);
  // Whole cells, so that each pixel's cell is as wide as the next.
  if (m.size % m.pixels != 0) throw Bad{"size ist kein Vielfaches von pixels"};
  holds(m.box, m.size, m.size, "Lupenfeld");
  m.centre = colour(value, "centre");
  m.label = image_or_null(value, "label", dropped);
  return m;
}

}  // namespace

BackdropReadResult read_backdrop_message(std::string_view text) {
  const json value = json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return {std::nullopt, "kein JSON-Objekt", {}};
  try {
    BackdropMessage m;
    if (!is_null(value, "magnifierLook")) {
      const json& look = object(value, "magnifierLook");
      m.look = MagnifierLook{image(object(look, "face")), image(object(look, "disc"))};
      return {std::move(m), {}, {}};
    }
    if (!is_null(value, "highlight")) {
      const json& h = object(value, "highlight");
      m.marks.highlight = MarkRect{number(h, "x"), number(h, "y"), number(h, "width", 0), number(h, "height", 0)};
    }
    m.marks.outline = outline(object(value, "outline"), m.marks.highlight);
    if (!is_null(value, "guides")) {
      const json& g = object(value, "guides");
      m.marks.guides = MarkPoint{number(g, "x"), number(g, "y")};
    }
    m.marks.guide_colour = colour(value, "guide");
    std::vector<std::string> dropped;
    m.marks.label_image = image_or_null(value, "labelImage", dropped);
    if (!is_null(value, "magnifier")) m.marks.magnifier = magnifier(object(value, "magnifier"), dropped);
    return {std::move(m), {}, std::move(dropped)};
  } catch (const Bad& bad) {
    return {std::nullopt, bad.what, {}};
  }
}

}  // namespace plavo_lib::overlay
