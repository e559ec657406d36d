#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace plavo_test {

// Whether one of this process's mappings (a library, a shared segment) names `part`.
inline bool maps_name(std::string_view part) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace plavo_test
