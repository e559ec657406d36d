/*
 * Builds window labels from a kind and a number, and takes them apart again. The builders share
 * one format, and the readers split at the dash without keeping any state.
 */
#include "base/window_labels.h"

#include <algorithm>
#include <charconv>

namespace plavo_lib::labels {
namespace {

std::string numbered(std::string_view kind, std::uint64_t number) {
  return std::string(kind) + "-" + std::to_string(number);
}

bool has_prefix(std::string_view label, std::string_view kind) {
  return label.size() > kind.size() && label.starts_with(kind) && label[kind.size()] == '-';
}

}  // namespace

std::string overlay_label(std::uint32_t display_id) { return numbered(kOverlay, display_id); }
std::string pin_label(std::uint32_t shot_id) { return numbered(kPin, shot_id); }
std::string standby_label(std::string_view kind, std::uint64_t serial) {
  return numbered(std::string(kind) + "-standby", serial);
}
std::string numbered_pattern(std::string_view kind) { return std::string(kind) + "-*"; }

// Cuts at the last dash, and only if digits alone follow it: "overlay-standby-3" gives
// "overlay-standby", while "pin-" and "pin-a" come back whole. The result points into `label`, so
// it must not outlive that text.
std::string_view label_kind(std::string_view label) {
  auto dash = label.find_last_of('-');
  if (dash == std::string_view::npos || dash + 1 == label.size()) return label;
  auto digits = label.substr(dash + 1);
  bool number = std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  return number ? label.substr(0, dash) : label;
}

bool is_overlay(std::string_view label) { return label.starts_with(std::string(kOverlay) + "-"); }
bool is_pin(std::string_view label) { return label.starts_with(std::string(kPin) + "-"); }

std::optional<std::uint32_t> pin_shot_id(std::string_view label) {
  if (!has_prefix(label, kPin)) return std::nullopt;
  auto digits = label.substr(kPin.size() + 1);
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint32_t id = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // Empty digits ("pin-") and numbers above 32 bits ("pin-4294967296") fail here, while "pin-007"
  // gives 7.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

}  // namespace plavo_lib::labels
