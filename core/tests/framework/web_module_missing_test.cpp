// Built into a folder of its own: beside it the web process's module is missing, or a test puts
// a file there that does not load. The pages run on either way and the log says why nothing is
// released.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "output/log_capture.h"
#include "support/test_app.h"

namespace {

using namespace std::chrono_literals;
using plavo_test::pump_until;
namespace fs = std::filesystem;

bool logged(const LogCapture& log, const std::string& start) {
  for (const auto& r : log.records())
    if (r.rfind(start, 0) == 0) return true;
  return false;
}

TEST(WebModule, WithoutALoadableModuleThePagesRunOnAndTheLogSaysWhy) {
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "web-extensions";
  struct Case {
    const char* what;
    const char* module_text;  // null: no folder
    const char* record;
  };
  const Case cases[] = {
      {"no module", nullptr, "plavo_lib::framework|warning|Speicherfreigabe im Webprozess nicht verfügbar: "},
      {"no library", "kein Modul", "plavo_lib::framework|warning|Speicherfreigabe im Webprozess ausgeblieben: "},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder);
    if (c.module_text != nullptr) {
      fs::create_directories(folder);
      std::ofstream(folder / "libbroken.so") << c.module_text;
    }
    LogCapture log;
    {
      plavo_test::PageHarness harness;
      harness.open("settings");
      harness.open("pin-1");
      ASSERT_TRUE(harness.app().get_window("pin-1")->destroy()) << c.what;
      EXPECT_TRUE(pump_until([&] { return logged(log, c.record); }, 10s)) << c.what;
      harness.open("pin-2");
      EXPECT_EQ(harness.run_case("pin-2", "where")["label"], "pin-2") << c.what;
      EXPECT_EQ(harness.run_case("settings", "where")["label"], "settings") << c.what;
    }
    fs::remove_all(folder);
  }
}

}  // namespace
