#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/app.h"
#include "support/wait.h"

// A real application on the virtual display for tests: the program's permission set, the
// test pages of core/tests/framework/pages and a few commands of the test's own.
namespace plavo_test {

using plavo_lib::framework::App;
using plavo_lib::framework::Window;

plavo_lib::framework::AssetTable test_assets();

class PageHarness {
 public:
  // `extra` answers commands before the harness's own ("report", "echo_json", "echo_raw", "echo_params").
  explicit PageHarness(plavo_lib::framework::AssetTable assets = test_assets(),
                       plavo_lib::framework::InvokeHandler extra = {});
  ~PageHarness();

  App& app() { return *app_; }
  // Builds a window showing `url` of the assets and waits until its page has reported "loaded".
  std::shared_ptr<Window> open(const std::string& label, const std::string& url = "index.html");
  // Runs the page's case `name` in window `label` and returns what the page reported for it.
  nlohmann::json run_case(const std::string& label, const std::string& name);
  // What window `label` reported under `name` so far (null when nothing).
  nlohmann::json report(const std::string& label, const std::string& name) const;
  void clear_report(const std::string& label, const std::string& name);
  // Every report of `label` under `name`, in order.
  std::vector<nlohmann::json> reports(const std::string& label, const std::string& name) const;

 private:
  bool handle(plavo_lib::framework::Invoke& call);
  std::unique_ptr<App> app_;
  plavo_lib::framework::InvokeHandler extra_;
  std::map<std::string, std::map<std::string, std::vector<nlohmann::json>>> reports_;
};

}  // namespace plavo_test
