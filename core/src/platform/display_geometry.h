#pragma once

#include <optional>
#include <vector>

#include "capture/capture_source.h"

// Which display a point or a window belongs to, from the display list alone.
namespace plavo_lib::platform {

std::optional<capture::DisplayInfo> display_containing(const std::vector<capture::DisplayInfo>& displays,
                                                       capture::PhysicalPoint point);

// The display sharing the largest area with the frame; when none overlaps it, the one whose
// edge lies closest to the frame's centre. Empty only without displays.
std::optional<capture::DisplayInfo> display_for_frame(const std::vector<capture::DisplayInfo>& displays,
                                                      const capture::PhysicalFrame& frame);

}  // namespace plavo_lib::platform
