/*
 * Builds, shows, places and closes the program's windows, which are told apart by label.
 * window_config turns a label into build settings; the editor, settings, welcome and thumbnail
 * windows then go through get_or_build, which reuses one that exists, while overlays and pins are
 * built per display or shot. Most kinds are built hidden and shown by a later step. Standby
 * windows take the same settings under labels of their own, so that they match the window they
 * stand in for. Failures go back to the caller, except in close_overlays, which logs them.
 */
#include "windows/windows.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "base/log.h"
#include "base/window_labels.h"
#include "framework/main_thread.h"

namespace plavo_lib::windows {
namespace {

spdlog::logger& logger() { return log::target("plavo_lib::windows"); }

constexpr double kThumbWidth = 260, kThumbMaxImage = 320, kThumbBar = 40, kThumbMargin = 20;

framework::WindowConfig popup(std::string label, std::string title) {
  framework::WindowConfig c;
  c.label = std::move(label);
  c.title = std::move(title);
  c.decorations = false;
  c.transparent = true;
  c.always_on_top = true;
  c.skip_taskbar = true;
  return c;
}

// Takes no rectangle, so it suits the kinds that are centred or placed later, not overlays and
// pins.
WindowResult<std::shared_ptr<Window>> get_or_build(App& app, std::string_view label) {
  // One step of the main loop: two captures delivered at once must not both find no window and
  // both build one, the second failing because the first's exists.
  return framework::call_on_main([&]() -> WindowResult<std::shared_ptr<Window>> {
    if (auto w = app.get_window(label)) return w;
    return app.build_window(window_config(label));
  });
}

}  // namespace

// An unknown label gets default settings with only the label set. The pin is the one kind here
// that leaves `visible` at its default; the others start hidden.
framework::WindowConfig window_config(std::string_view label, const Rect& rect) {
  framework::WindowConfig c;
  c.label = std::string(label);
  if (label == labels::kEditor) {
    c.title = "Plavo";
    c.size = {1100, 720};
    c.min_size = {560, 360};
    c.center = true;
    c.visible = false;
  } else if (label == labels::kSettings) {
    c.title = "Einstellungen";
    c.size = {600, 560};
    c.center = true;
    c.resizable = false;
    c.minimizable = false;
    c.visible = false;
  } else if (label == labels::kWelcome) {
    c.title = "Willkommen bei Plavo";
    c.size = {520, 500};
    c.center = true;
    c.resizable = false;
    c.minimizable = false;
    c.maximizable = false;
    c.visible = false;
  } else if (label == labels::kThumbnail) {
    // popup() makes a fresh config, so the label is passed in again to keep it.
    c = popup(c.label, "Vorschau");
    c.resizable = false;
    c.visible = false;
  } else if (labels::is_overlay(label)) {
    c = popup(c.label, "Auswahl");
    c.size = {rect.width, rect.height};
    c.position = {rect.x, rect.y};
    c.resizable = false;
    c.shadow = false;
    c.visible = false;
    c.has_native_layer = true;
    c.page_channels = {overlay::kBackdropChannel};
    // Escape must reach the selection, and no key another program's window meanwhile.
    c.holds_keyboard = true;
  } else if (labels::is_pin(label)) {
    c = popup(c.label, "Pin");
    c.size = {rect.width, rect.height};
    c.position = {rect.x, rect.y};
  }
  return c;
}

WindowResult<std::shared_ptr<Window>> show_editor(App& app, bool always_on_top) {
  auto window = get_or_build(app, labels::kEditor);
  if (!window) return window;
  auto& w = **window;
  // Set on each call, since the window may be an existing one with another setting from before.
  if (auto r = w.set_always_on_top(always_on_top); !r) return plavo_lib::unexpected(r.error());
  if (auto r = show_and_focus(w); !r) return plavo_lib::unexpected(r.error());
  return window;
}

WindowResult<> show_settings_window(App& app) {
  auto window = get_or_build(app, labels::kSettings);
  if (!window) return plavo_lib::unexpected(window.error());
  return show_and_focus(**window);
}

WindowResult<> show_welcome(App& app) {
  auto window = get_or_build(app, labels::kWelcome);
  if (!window) return plavo_lib::unexpected(window.error());
  return show_and_focus(**window);
}

WindowResult<> show_and_focus(Window& window) {
  if (auto r = window.unminimize(); !r) return r;
  if (auto r = window.show(); !r) return r;
  return window.set_focus();
}

// Puts the frame in the bottom right corner of the display, 20 from both edges. The ratio is held
// to at least 0.2, which also keeps zero and negative aspects out of the division. For 1600 x 900
// on a 1920 x 1080 display at the origin the image is 146.25 high and the frame 186.25, at x 1640,
// y 873.75. A ratio of 0.2 would give 1300 and is cut to 320, plus 40 for the bar.
Rect thumbnail_frame(const Rect& display, double aspect) {
  double ratio = std::isnan(aspect) ? 0.2 : std::max(aspect, 0.2);
  double height = std::min(kThumbWidth / ratio, kThumbMaxImage) + kThumbBar;
  return {display.x + display.width - kThumbWidth - kThumbMargin, display.y + display.height - height - kThumbMargin,
          kThumbWidth, height};
}

WindowResult<> show_thumbnail(App& app, const Rect& display, double aspect) {
  auto window = get_or_build(app, labels::kThumbnail);
  if (!window) return plavo_lib::unexpected(window.error());
  auto& w = **window;
  Rect frame = thumbnail_frame(display, aspect);
  auto place = [&]() -> WindowResult<> {
    if (auto r = w.set_size(framework::LogicalSize{frame.width, frame.height}); !r) return r;
    return w.set_position(framework::LogicalPosition{frame.x, frame.y});
  };
  // A hidden window (a capture hides it) is placed by the window manager when shown, still at
  // the size it was mapped with; once shown it takes the new geometry as a mapped window does.
  auto visible = w.is_visible();
  if (!visible) return plavo_lib::unexpected(visible.error());
  if (auto r = place(); !r) return r;
  if (auto r = w.show(); !r) return r;
  // `visible` holds the state from before show(), so only a window that was hidden is placed
  // twice.
  return *visible ? WindowResult<>{} : place();
}

// For example 1.25 at scale 2 is 2.5 and becomes 3, and -1.25 becomes -3. NaN is caught first, and
// the clamp comes before the cast, because casting a double outside the range of the integer is
// undefined.
std::int32_t to_physical(double logical, double scale) {
  double v = std::round(logical * scale);  // halves away from zero
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(v, lo, hi));
}

WindowResult<std::shared_ptr<Window>> open_overlay(App& app, std::uint32_t display_id, const Rect& display,
                                                    double scale, std::optional<overlay::Backdrop> frozen) {
  auto config = window_config(labels::overlay_label(display_id), display);
  // Set while the window is built, so that it is there before the page can report ready.
  if (frozen) config.native_layer = overlay::backdrop_layer(std::move(*frozen));
  auto window = app.build_window(std::move(config));
  if (!window) return window;
  auto& w = **window;
  // The config carried logical units; position and size are now set in physical pixels, so x 960
  // at scale 2 becomes 1920. The window is returned still hidden.
  if (auto r = w.set_position(framework::PhysicalPosition{to_physical(display.x, scale), to_physical(display.y, scale)});
      !r)
    return plavo_lib::unexpected(r.error());
  if (auto r = w.set_size(framework::PhysicalSize{std::abs(to_physical(display.width, scale)),
                                                  std::abs(to_physical(display.height, scale))});
      !r)
    return plavo_lib::unexpected(r.error());
  return window;
}

WindowResult<> open_pin(App& app, std::uint32_t shot_id, const Rect& rect) {
  auto window = app.build_window(window_config(labels::pin_label(shot_id), rect));
  if (!window) return plavo_lib::unexpected(window.error());
  return {};
}

namespace {

// Built as a window of that kind (`sample` is one of its labels), under a label of its own.
void prepare(App& app, const std::string& kind, std::string_view sample, const Rect& rect = {}) {
  static std::atomic<std::uint64_t> next = 1;  // standby labels stay unique
  auto config = window_config(sample, rect);
  config.label = labels::standby_label(kind, next++);
  app.prepare_standby(kind, std::move(config));
}

}  // namespace

void prepare_standby_windows(App& app, const std::vector<Rect>& frames) {
  const std::string overlay(labels::kOverlay);
  app.trim_standby(overlay, frames.size());
  // Builds only what is lacking: with three frames and one overlay standing by, two are added, for
  // frames[1] and frames[2].
  for (std::size_t i = app.standby_count(overlay); i < frames.size(); ++i)
    prepare(app, overlay, labels::overlay_label(0), frames[i]);
  // At most one each, and none while the real window exists, as get_or_build would return that
  // one.
  for (std::string_view kind : {labels::kThumbnail, labels::kEditor})
    if (!app.get_window(kind) && app.standby_count(kind) == 0) prepare(app, std::string(kind), kind);
}

WindowResult<> build_editor(App& app) {
  auto window = get_or_build(app, labels::kEditor);
  if (!window) return plavo_lib::unexpected(window.error());
  return {};
}

void close_overlays(App& app) {
  for (auto& w : app.windows()) {
    if (!labels::is_overlay(w->label())) continue;
    // One failure must not keep the other overlays open.
    if (auto r = w->destroy(); !r) logger().warn("Overlay {} ließ sich nicht schließen: {}", w->label(), r.error());
  }
}

}  // namespace plavo_lib::windows
