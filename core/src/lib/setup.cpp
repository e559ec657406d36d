#include "lib/setup.h"

#include "windows/windows.h"

namespace plavo_lib {

expected<void, std::string> setup_app(framework::App& app, const std::optional<std::string>&) {
  if (auto shown = windows::show_welcome(app); !shown) return unexpected(shown.error());
  return {};
}

}  // namespace plavo_lib
