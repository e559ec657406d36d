#include "lib/lifecycle.h"

#include <charconv>

#include "actions/dispatch.h"
#include "actions/selection.h"
#include "actions/web_view_warm_up.h"
#include "base/log.h"
#include "menu/menu_events.h"
#include "shots/shots.h"

namespace plavo_lib {

void on_run_event(framework::App&, framework::RunEvent& event) {
  if (event.kind == framework::RunEvent::Kind::exit_requested && !event.code) event.prevent_exit();
}

void on_menu_event(framework::App& app, std::string_view id) {
  menu::handle_menu_event([&app](actions::Action action) { actions::dispatch_action(app, action); }, id);
}

std::optional<std::uint32_t> pin_shot_id(std::string_view label) {
  if (!label.starts_with("pin-")) return std::nullopt;
  auto digits = label.substr(4);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint32_t id = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

void on_window_event(framework::Window& window, framework::WindowEvent& event) {
  using Kind = framework::WindowEvent::Kind;
  const auto& label = window.label();
  if (event.kind == Kind::close_requested && (label == "editor" || label == "settings")) {
    event.prevent_close();
    if (auto hidden = window.hide(); !hidden) log::target("plavo_lib").error("{}", hidden.error());
  } else if (event.kind == Kind::page_lost && framework::App::label_kind(label) == "overlay") {
    // An overlay without its page cannot finish the selection: it is cancelled.
    actions::overlay_finish({settings::Selection::Cancel{}}, window, window.app());
  } else if (event.kind == Kind::destroyed) {
    if (auto id = pin_shot_id(label))
      if (auto shots = window.app().state<shots::Shots>()) shots->remove_shot(*id);
    if (label == "thumbnail") actions::prepare_standby_pages(window.app());
  }
}

}  // namespace plavo_lib
