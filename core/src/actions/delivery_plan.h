#pragma once

#include <cstdint>

#include "actions/delivery.h"
#include "settings/settings.h"

namespace plavo_lib::actions {

enum class ShowIn { None, Editor, Thumbnail };

// What one delivery does besides storing the shot, from its kind and the settings copy.
struct DeliveryPlan {
  bool copy = false;
  bool save = false;
  ShowIn show = ShowIn::None;
  bool notify_saved = false;   // "Gespeichert" with the file's path
  bool notify_copied = false;  // "Kopiert"
  bool operator==(const DeliveryPlan&) const = default;
};

DeliveryPlan plan_delivery(CaptureKind kind, const settings::Settings& settings);

// Width over height of the image, a height of 0 counting as 1.
double thumbnail_aspect(std::uint32_t width, std::uint32_t height);

}  // namespace plavo_lib::actions
