#pragma once

#include "capture/image.h"

namespace plavo_lib::output {

// True when more than a fifth of up to 160000 evenly spaced pixels differ from one another:
// photographs and gradients, not screenshots of windows and text.
bool looks_photographic(const capture::RgbaImage& image);

}  // namespace plavo_lib::output
