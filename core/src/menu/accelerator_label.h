#pragma once

#include <string>
#include <string_view>

namespace plavo_lib::menu {

// An accelerator text of the settings as the pages show it, in the Windows notation with
// German key names: "CmdOrCtrl+Shift+1" reads "Strg+Umschalt+1".
std::string accelerator_label(std::string_view accelerator);

}  // namespace plavo_lib::menu
