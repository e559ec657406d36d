/*
 * Turns framework events into the program's own actions: it vetoes some exits and closes, forwards
 * menu clicks to the action dispatcher, and cleans up after windows that are gone. Windows are
 * told apart by label.
 */
#include "lib/lifecycle.h"

#include "actions/dispatch.h"
#include "actions/selection.h"
#include "base/log.h"
#include "base/window_labels.h"
#include "menu/menu_events.h"
#include "shots/shots.h"
#include "windows/standby_pages.h"

namespace plavo_lib {

void on_run_event(framework::App&, framework::RunEvent& event) {
  if (event.kind == framework::RunEvent::Kind::exit_requested && !event.code) event.prevent_exit();
}

void on_menu_event(framework::App& app, std::string_view id) {
  menu::handle_menu_event([&app](actions::Action action) { actions::dispatch_action(app, action); }, id);
}

void on_window_event(framework::Window& window, framework::WindowEvent& event) {
  using Kind = framework::WindowEvent::Kind;
  const auto& label = window.label();
  if (event.kind == Kind::close_requested && (label == labels::kEditor || label == labels::kSettings)) {
    // The close is refused first, so if hiding fails the window just stays open and the error is
    // logged. Other windows match no branch here and close normally.
    event.prevent_close();
    if (auto hidden = window.hide(); !hidden) log::target("plavo_lib").error("{}", hidden.error());
  } else if (event.kind == Kind::page_lost && labels::label_kind(label) == labels::kOverlay) {
    // An overlay without its page cannot finish the selection: it is cancelled.
    actions::overlay_finish({settings::Selection::Cancel{}}, window, window.app());
  } else if (event.kind == Kind::destroyed) {
    // Yields an id only for pin labels. The shots state is tested too, since it may be absent.
    if (auto id = labels::pin_shot_id(label))
      if (auto shots = window.app().state<shots::Shots>()) shots->remove_shot(*id);
    if (label == labels::kThumbnail) windows::prepare_standby_pages(window.app());
  }
}

}  // namespace plavo_lib
