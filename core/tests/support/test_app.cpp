/*
 * Hosts test pages in an application and gathers what they report. The constructor routes commands
 * to handle, which files each "report" under window label and name; open and run_case run the main
 * loop until the report they wait for is there. Reports pile up until cleared, and a null one
 * counts as none.
 */
#include "support/test_app.h"

#include <gtk/gtk.h>

#include <stdexcept>

#include "framework/dialog.h"
#include "lib/manifest.h"

namespace plavo_test {

using plavo_lib::framework::Bytes;
using plavo_lib::framework::Invoke;

PageHarness::PageHarness(plavo_lib::framework::AssetTable assets, plavo_lib::framework::InvokeHandler extra)
    : extra_(std::move(extra)) {
  auto context = plavo_lib::app_context(assets);
  plavo_lib::framework::AppBuilder builder;
  builder.plugin(plavo_lib::framework::dialog_plugin());
  // The handler holds this object's address, so the harness has to stay where it was built.
  builder.invoke_handler([this](Invoke& call) { return handle(call); });
  auto built = builder.build(std::move(context));
  if (!built) throw std::runtime_error(built.error());
  app_ = std::move(*built);
}

PageHarness::~PageHarness() = default;

bool PageHarness::handle(Invoke& call) {
  if (extra_ && extra_(call)) return true;
  // A call that comes without a window is filed under the empty label.
  const std::string label = call.window ? call.window->label() : "";
  if (call.command == "report") {
    const auto& body = std::get<nlohmann::json>(call.body);
    // A missing result is stored as null, which the waiting calls cannot tell from no report; a
    // page must therefore report something other than null.
    reports_[label][body.at("name").get<std::string>()].push_back(body.value("result", nlohmann::json()));
    call.responder.json(nullptr);
  } else if (call.command == "echo_json") {
    call.responder.json(std::get<nlohmann::json>(call.body));
  } else if (call.command == "echo_raw") {
    if (auto* raw = std::get_if<Bytes>(&call.body))
      call.responder.bytes(std::move(*raw));
    else
      call.responder.error("kein Rohkörper");
  } else if (call.command == "echo_params") {
    const std::string* header = call.header("X-Params");
    const auto* raw = std::get_if<Bytes>(&call.body);
    // Null marks an absent header or a body that is not raw, so the page can tell a missing header
    // from an empty one.
    call.responder.json({{"header", header ? nlohmann::json(*header) : nlohmann::json()},
                         {"bytes", raw ? nlohmann::json(*raw) : nlohmann::json()}});
  } else {
    return false;
  }
  return true;
}

std::shared_ptr<Window> PageHarness::open(const std::string& label, const std::string& url) {
  plavo_lib::framework::WindowConfig config;
  config.label = label;
  config.title = label;
  config.url = url;
  config.size = plavo_lib::framework::LogicalSize{400, 300};
  auto window = app_->build_window(config);
  if (!window) throw std::runtime_error(window.error());
  // An earlier "loaded" under the same label would end this wait at once, so use a new label or
  // clear that report first.
  if (!pump_until([&] { return !report(label, "loaded").is_null(); }))
    throw std::runtime_error("Seite in " + label + " nicht geladen");
  return *window;
}

nlohmann::json PageHarness::run_case(const std::string& label, const std::string& name) {
  // Without this, the result of an earlier run would be returned before the new one arrives.
  clear_report(label, name);
  app_->get_window(label)->eval("window.runCase('" + name + "')");
  // A case that stays silent gives an object with its name under "timeout" rather than an
  // exception.
  if (!pump_until([&] { return !report(label, name).is_null(); })) return {{"timeout", name}};
  return report(label, name);
}

// When a page has reported a name several times, the latest report counts.
nlohmann::json PageHarness::report(const std::string& label, const std::string& name) const {
  auto all = reports(label, name);
  return all.empty() ? nlohmann::json() : all.back();
}

std::vector<nlohmann::json> PageHarness::reports(const std::string& label, const std::string& name) const {
  // Looks up with find, so that asking for an unknown label adds no entry.
  auto w = reports_.find(label);
  if (w == reports_.end()) return {};
  auto r = w->second.find(name);
  return r == w->second.end() ? std::vector<nlohmann::json>{} : r->second;
}

void PageHarness::clear_report(const std::string& label, const std::string& name) { reports_[label].erase(name); }

}  // namespace plavo_test
