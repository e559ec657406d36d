#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ocr/copy.h"

namespace plavo_lib::ocr::test {

// Copy steps that write down what they were asked to do.
struct RecordedSteps {
  bool remove_line_breaks = false;
  std::vector<std::string> copied;
  std::vector<std::pair<std::string, std::string>> notified;

  CopySteps steps() {
    return {
        [this] { return remove_line_breaks; },
        [this](const std::string& text) { copied.push_back(text); },
        [this](const std::string& title, const std::string& body) { notified.emplace_back(title, body); },
    };
  }
};

}  // namespace plavo_lib::ocr::test
