#pragma once

#include "framework/app.h"

// The standby pages (one overlay per display, thumbnail, editor) with their web processes,
// prepared when the main loop is at rest, so that no key press waits for a page to load.
namespace plavo_lib::windows {

// Fresh standby pages once some were taken, for the displays there are then.
void prepare_standby_pages(framework::App& app, unsigned delay_ms = 0);

}  // namespace plavo_lib::windows
