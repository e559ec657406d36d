#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The labels of the program's windows. A window shown once has the name of its kind
// ("editor"); one per display or per shot has the kind and a decimal number ("overlay-3",
// "pin-12"); a page kept ready for the next window of a kind has "<kind>-standby-<n>".
// The pages read the same scheme from ui/shell/window_labels.ts.
namespace plavo_lib::labels {

inline constexpr std::string_view kEditor = "editor";
inline constexpr std::string_view kSettings = "settings";
inline constexpr std::string_view kWelcome = "welcome";
inline constexpr std::string_view kThumbnail = "thumbnail";
inline constexpr std::string_view kOverlay = "overlay";
inline constexpr std::string_view kPin = "pin";

std::string overlay_label(std::uint32_t display_id);
std::string pin_label(std::uint32_t shot_id);
std::string standby_label(std::string_view kind, std::uint64_t serial);
// The pattern of every numbered label of `kind`, as a window capability names it ("pin-*").
std::string numbered_pattern(std::string_view kind);

// The kind of a label: "overlay-3" is "overlay", "editor" is "editor".
std::string_view label_kind(std::string_view label);
bool is_overlay(std::string_view label);
bool is_pin(std::string_view label);
// The shot id of a label "pin-<decimal u32>", nothing for any other label.
std::optional<std::uint32_t> pin_shot_id(std::string_view label);

}  // namespace plavo_lib::labels
