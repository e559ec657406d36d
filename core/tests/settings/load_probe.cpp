// Loads the settings file it is given and prints how far the peak resident memory rose
// while it did, in bytes, and then the save format it read ("png" or "auto").
#include <cstdio>
#include <fstream>
#include <string>

#include "settings/store.h"

namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
long status_bytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1)) * 1024;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // Starts the peak over from what is resident now.
  if (!(std::ofstream("/proc/self/clear_refs") << "5")) return 3;
  const long before = status_bytes("VmRSS");
  const auto store = plavo_lib::settings::Store::load(argv[1]);
  const long peak = status_bytes("VmHWM");
  const bool png = store.get().save_format == plavo_lib::settings::SaveFormat::Png;
  std::printf("%ld %s\n", peak - before, png ? "png" : "auto");
  return before < 0 || peak < 0 ? 4 : 0;
}
