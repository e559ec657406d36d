#pragma once

#include <memory>
#include <optional>
#include <string>

#include "commands/args.h"
#include "settings/wire_records.h"

// The overlay pages' calls, handed to the selection in progress.
namespace plavo_lib::commands {

std::optional<settings::OverlayInfo> overlay_info(std::shared_ptr<Window> window, App* app);
expected<void, std::string> overlay_ready(std::shared_ptr<Window> window, App* app);
void overlay_finish(settings::Selection selection, std::shared_ptr<Window> window, App* app);

}  // namespace plavo_lib::commands
