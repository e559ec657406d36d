/*
 * Hooks a ring buffer into the program's logger for the lifetime of an object, so that tests can
 * read back what was logged.
 */
#pragma once

#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>
#include <vector>

#include "base/log.h"

// Collects every record logged while it lives, as "target|level|message".
class LogCapture {
 public:
  // Beyond 64 records the oldest are overwritten.
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
    sink_->set_pattern("%n|%l|%v");
    plavo_lib::log::add_sink(sink_);
  }
  ~LogCapture() { plavo_lib::log::remove_sink(sink_); }
  std::vector<std::string> records() const {
    auto lines = sink_->last_formatted();
    // The formatter ends each record with a newline.
    for (auto& line : lines)
      if (!line.empty() && line.back() == '\n') line.pop_back();
    return lines;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};
