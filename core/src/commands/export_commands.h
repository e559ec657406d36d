#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "commands/args.h"
#include "settings/store.h"
#include "settings/wire_records.h"
#include "shots/shots.h"

// A stored shot or an image the page rendered, to the clipboard ("copy", answered null) or to
// a file ("save", "saveAs", answered with the written path).
namespace plavo_lib::commands {

using ExportAnswer = expected<std::optional<std::filesystem::path>, std::string>;

ExportAnswer export_shot(std::uint32_t id, settings::ExportTarget target, App* app,
                         std::shared_ptr<shots::Shots> shots, std::shared_ptr<settings::Store> store);

ExportAnswer export_image(App* app, std::shared_ptr<settings::Store> store, const Invoke* request);

}  // namespace plavo_lib::commands
