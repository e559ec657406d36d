#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

// A window's native layer: what code outside the framework draws on the window itself, under its
// transparent web view, and the messages the window's page posts to it. Main thread only.
namespace plavo_lib::framework {

// What a window offers the layer under its page.
class LayerHost {
 public:
  virtual ~LayerHost() = default;
  // The view's size in logical units, and device pixels per unit.
  virtual double width() const = 0;
  virtual double height() const = 0;
  virtual int scale() const = 0;
  // The toplevel's X11 window, 0 while it is not realized.
  virtual std::uint64_t x11_window() const = 0;
  virtual bool visible() const = 0;
  // Asks for `region` (logical units; all of the view when null) to be drawn again; `now`: drawn
  // and sent to the display before the call returns.
  virtual void invalidate(const cairo_region_t* region, bool now) = 0;
};

// One draw of the view: `cr` in logical units, as the toolkit clipped it; `page` paints the page's
// own picture of the view there.
struct LayerDraw {
  cairo_t* cr = nullptr;
  double width = 0, height = 0;
  int scale = 1;
  std::function<void(cairo_t*)> page;
};

class NativeLayer {
 public:
  virtual ~NativeLayer() = default;
  // The window it draws in, given once before anything else; it outlives the layer.
  virtual void attach(LayerHost& host) = 0;
  // Draws the view (the layer and the page over it).
  virtual void draw(const LayerDraw& draw) = 0;
  // The toplevel has its X11 window; it is about to lose it.
  virtual void realized() {}
  virtual void unrealizing() {}
  // The hidden window is about to be shown.
  virtual void showing() {}
  // A message the window's own page posted to one of the window's page channels.
  virtual void page_message(std::string_view channel, std::string_view text) = 0;
};

// Makes a window's layer when the window is built or a standby window is taken over.
using NativeLayerMaker = std::function<std::unique_ptr<NativeLayer>()>;

}  // namespace plavo_lib::framework
