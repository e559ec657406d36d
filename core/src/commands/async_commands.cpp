#include "commands/async_commands.h"

#include "framework/dialog.h"

namespace plavo_lib::commands {

std::optional<std::filesystem::path> choose_save_folder(App*) {
  framework::DialogOptions options{.kind = framework::DialogOptions::Kind::folder,
                                   .title = "Ordner für Bildschirmfotos"};
  auto chosen = framework::run_dialog(nullptr, std::move(options));
  if (chosen.empty()) return std::nullopt;
  return std::filesystem::path(chosen.front());
}

std::string screen_access() { return "granted"; }

void open_screen_access_settings() {}

}  // namespace plavo_lib::commands
