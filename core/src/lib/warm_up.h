#pragma once

namespace plavo_lib::framework {
class App;
}

namespace plavo_lib {

// Every delay of the start in one place: what the first capture, the first recognition and the
// first window would otherwise wait for (the web engine, the standby pages, the text engine's
// models) starts after the tray is up and the start has settled. `editor_first` when the
// editor's page is already starting with an image opened at the start.
void warm_up_after_start(framework::App& app, bool editor_first);

}  // namespace plavo_lib
