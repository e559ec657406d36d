#define ZX_USE_UTF8 1

#include <ZXing/ReadBarcode.h>

#include "ocr/qr_detector.h"

namespace plavo_lib::ocr {

std::vector<QrGrid> find_qr_grids(const GreyImage& grey) {
  std::vector<QrGrid> grids;
  if (grey.width <= 0 || grey.height <= 0) return grids;
  const ZXing::ImageView view(grey.values.data(), grey.width, grey.height, ZXing::ImageFormat::Lum);
  // Symbols that were found but do not decode come back too, carrying their error.
  const auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setReturnErrors(true);
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
    if (result.isValid()) {
      grids.push_back({result.text()});
    } else {
      grids.push_back({unexpected(ZXing::ToString(result.error()))});
    }
  }
  return grids;
}

}  // namespace plavo_lib::ocr
