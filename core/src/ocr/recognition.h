#pragma once

#include <string>
#include <vector>

namespace plavo_lib::ocr {

// What one run found: the engine's text lines and the contents of the QR codes that decoded,
// each in the order its recogniser gave them.
struct Recognition {
  std::vector<std::string> lines;
  std::vector<std::string> codes;
  bool operator==(const Recognition&) const = default;
};

}  // namespace plavo_lib::ocr
