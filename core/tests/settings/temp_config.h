#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh folder that serves as XDG_CONFIG_HOME for one test, removed afterwards.
class TempConfig {
 public:
  TempConfig() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plavo-settings-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  ~TempConfig() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    unsetenv("XDG_CONFIG_HOME");
  }
  TempConfig(const TempConfig&) = delete;
  TempConfig& operator=(const TempConfig&) = delete;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

inline std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& p, std::string_view bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}
