#pragma once

#include "capture/image.h"

namespace bench {

// PNG encoding against libpng at its default settings; `explore` also tries other writer settings.
void png_encode(const plavo_lib::capture::Image& frame, bool explore);

}  // namespace bench
