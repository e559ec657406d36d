#pragma once

#include "framework/app.h"

// The web views' warm start, kept off every key press: the standby pages (one overlay per
// display, thumbnail, editor) with their web processes, prepared when the main loop is at rest.
namespace plavo_lib::actions {

// Called once start-up has brought the tray up; `editor_first` when the editor's page is
// already starting with an opened image.
void warm_up_web_views(framework::App& app, bool editor_first = false);

// Fresh standby pages once some were taken, for the displays there are then.
void prepare_standby_pages(framework::App& app, unsigned delay_ms = 0);

}  // namespace plavo_lib::actions
