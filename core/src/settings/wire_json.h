#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "base/expected.h"
#include "settings/wire_records.h"

// JSON forms of the shared records: compact writers for what the core sends, readers for
// what it receives. All are pure functions of their input.
namespace plavo_lib::settings {

// {"id":..,"width":..,"height":..,"scale":..}; a scale that is not finite is written as null.
std::string write_shot_info(const ShotInfo& info);

// {"mode":..,"display":{..},"windows":[..]}, without labels and process ids.
std::string write_overlay_info(const OverlayInfo& info);

// The `selection` argument of `overlay_finish`.
expected<Selection, std::string> read_selection_arg(const nlohmann::json& value);

// The `target` argument of `export_shot`.
expected<ExportTarget, std::string> read_export_target_arg(const nlohmann::json& value);

// The decoded "x-params" header text; messages end with " at line L column C".
expected<ScaleParams, std::string> read_scale_params(std::string_view text);
expected<ExportParams, std::string> read_export_params(std::string_view text);

}  // namespace plavo_lib::settings
