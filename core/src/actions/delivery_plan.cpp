/*
 * Works out the steps of a delivery from its kind and the settings alone, touching neither screen
 * nor disk.
 */
#include "actions/delivery_plan.h"

#include <algorithm>

namespace plavo_lib::actions {

DeliveryPlan plan_delivery(CaptureKind kind, const settings::Settings& settings) {
  if (kind == CaptureKind::External) return {.show = ShowIn::Editor};
  const auto& after = settings.after_capture;
  DeliveryPlan plan{.copy = after.copy, .save = after.save};
  if (after.show) {
    bool thumbnail = kind == CaptureKind::Area && settings.area_opens == settings::AreaOpens::Thumbnail;
    plan.show = thumbnail ? ShowIn::Thumbnail : ShowIn::Editor;
  } else {
    // Notices stand in for the window: with show off and both copy and save on, both flags are
    // set.
    plan.notify_saved = after.save;
    plan.notify_copied = after.copy;
  }
  return plan;
}

double thumbnail_aspect(std::uint32_t width, std::uint32_t height) {
  return static_cast<double>(width) / std::max<double>(height, 1);
}

}  // namespace plavo_lib::actions
