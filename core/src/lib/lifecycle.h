#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/app.h"

// The handlers that keep the program alive in the notification area.
namespace plavo_lib {

// Refuses the exit requested when the last window closed; one with an exit code goes through.
void on_run_event(framework::App& app, framework::RunEvent& event);

// Editor and settings hide instead of closing; a destroyed pin window drops its shot.
void on_window_event(framework::Window& window, framework::WindowEvent& event);

// A click on a tray menu item: the action its id names runs here, on the main thread.
void on_menu_event(framework::App& app, std::string_view id);

}  // namespace plavo_lib
