#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "commands/args.h"
#include "shots/shots.h"

// The pages' reads of stored shots, and pinning an edited image.
namespace plavo_lib::commands {

// The stored PNG bytes; "Bild {id} ist nicht mehr vorhanden" when the store no longer holds it.
expected<framework::Bytes, std::string> shot_png(std::uint32_t id, std::shared_ptr<shots::Shots> shots);

std::optional<settings::ShotInfo> current_shot(std::shared_ptr<shots::Shots> shots);

std::optional<settings::ShotInfo> shot_info(std::uint32_t id, std::shared_ptr<shots::Shots> shots);

// The shot a pin window shows, read from its label "pin-<id>"; null for every other window.
std::optional<settings::ShotInfo> pin_shot(std::shared_ptr<Window> window, std::shared_ptr<shots::Shots> shots);

// Stores the posted PNG as a new shot (never current) and opens its pin window centred on the pointer.
expected<void, std::string> pin_image(App* app, std::shared_ptr<shots::Shots> shots, const Invoke* request);

}  // namespace plavo_lib::commands
