#pragma once

#include <string>

#include "commands/bridge.h"
#include "commands/raw_request.h"
#include "settings/settings.h"
#include "settings/wire_records.h"

// The shared records as command arguments and answers, read and written by their own readers
// and writers.
namespace plavo_lib::commands {

template <>
struct PageValue<settings::Settings> {
  static expected<settings::Settings, std::string> read(const nlohmann::json& v);
};
template <>
struct PageValue<settings::Selection> {
  static expected<settings::Selection, std::string> read(const nlohmann::json& v);
};
template <>
struct PageValue<settings::ExportTarget> {
  static expected<settings::ExportTarget, std::string> read(const nlohmann::json& v);
};

template <>
struct AnswerText<settings::ShotInfo> {
  static expected<std::string, std::string> write(const settings::ShotInfo& info);
};
template <>
struct AnswerText<settings::OverlayInfo> {
  static expected<std::string, std::string> write(const settings::OverlayInfo& info);
};
template <>
struct AnswerText<settings::Settings> {
  static expected<std::string, std::string> write(const settings::Settings& record);
};

// The image and its `ScaleParams` of `pin_image` and `recognize_text`.
expected<RawRequest<settings::ScaleParams>, std::string> parse_raw_request(const Invoke& call);

// The image and its `ExportParams` of `export_image`.
expected<RawRequest<settings::ExportParams>, std::string> parse_export_request(const Invoke& call);

}  // namespace plavo_lib::commands
