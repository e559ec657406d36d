#pragma once

namespace plavo_lib::framework {
class App;
}

namespace plavo_lib {

// Starts what the first recognition would otherwise wait for (the text engine's models), on a
// worker once the tray is up and the start has settled; nothing of it runs before the tray.
void warm_up_after_start(framework::App& app);

}  // namespace plavo_lib
