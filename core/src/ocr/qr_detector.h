#pragma once

#include <vector>

#include "ocr/qr.h"

namespace plavo_lib::ocr {

// Finds the QR symbols of a grey image (the detector binarises it itself) and tries to
// decode each; never fails.
std::vector<QrGrid> find_qr_grids(const GreyImage& grey);

}  // namespace plavo_lib::ocr
