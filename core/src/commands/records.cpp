/*
 * Connects the settings records to the command bridge by forwarding to the readers and writers in
 * settings. Arguments come in through `PageValue`; answers leave through `AnswerText`, which
 * answer() prefers over its plain JSON conversion and sends as finished text, or as an error when
 * writing fails.
 */
#include "commands/records.h"

#include "settings/settings_json.h"
#include "settings/wire_json.h"

namespace plavo_lib::commands {

expected<settings::Settings, std::string> PageValue<settings::Settings>::read(const nlohmann::json& v) {
  return settings::read_settings_value(v);
}
expected<settings::Selection, std::string> PageValue<settings::Selection>::read(const nlohmann::json& v) {
  return settings::read_selection_arg(v);
}
expected<settings::ExportTarget, std::string> PageValue<settings::ExportTarget>::read(const nlohmann::json& v) {
  return settings::read_export_target_arg(v);
}

expected<std::string, std::string> AnswerText<settings::ShotInfo>::write(const settings::ShotInfo& info) {
  return settings::write_shot_info(info);
}
expected<std::string, std::string> AnswerText<settings::OverlayInfo>::write(const settings::OverlayInfo& info) {
  return settings::write_overlay_info(info);
}
expected<std::string, std::string> AnswerText<settings::Settings>::write(const settings::Settings& record) {
  return settings::respond_settings(record);
}

// raw_parts() checks body and header first, so the reader gets percent-decoded text and its error
// becomes the answer.
expected<RawRequest<settings::ScaleParams>, std::string> parse_raw_request(const Invoke& call) {
  return parse_raw_with<settings::ScaleParams>(call, settings::read_scale_params);
}

expected<RawRequest<settings::ExportParams>, std::string> parse_export_request(const Invoke& call) {
  return parse_raw_with<settings::ExportParams>(call, settings::read_export_params);
}

}  // namespace plavo_lib::commands
