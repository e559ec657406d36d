#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

// A fresh folder under the temporary folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "plavo-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
