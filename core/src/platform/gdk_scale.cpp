#include "platform/gdk_scale.h"

#include <gdk/gdk.h>

#include "framework/main_thread.h"

namespace plavo_lib::platform {

std::optional<float> gdk_window_scale() {
  return framework::call_on_main([]() -> std::optional<float> {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return std::nullopt;
    // On X11 GDK keeps one factor per screen for all its monitors; it may know fewer monitors than
    // RandR lists (one without an output is left out), so the factor is taken for every display.
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return std::nullopt;
    return static_cast<float>(gdk_monitor_get_scale_factor(monitor));
  });
}

}  // namespace plavo_lib::platform
