/*
 * Gives a settings test its own config folder through the environment and helps it read and write
 * whole files as raw bytes.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

// A fresh folder that serves as XDG_CONFIG_HOME for one test, removed afterwards.
class TempConfig {
 public:
  TempConfig() { setenv("XDG_CONFIG_HOME", root().c_str(), 1); }
  ~TempConfig() { unsetenv("XDG_CONFIG_HOME"); }
  TempConfig(const TempConfig&) = delete;
  TempConfig& operator=(const TempConfig&) = delete;

  const std::filesystem::path& root() const { return folder_.path(); }

 private:
  // Destroyed after the destructor body, so the variable is cleared before the folder goes.
  TempFolder folder_{"plavo-settings"};
};

// A file that cannot be opened reads as empty.
inline std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& p, std::string_view bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}
