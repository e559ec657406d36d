// With no reachable session bus, a notification fails and leaves one Warn record, nothing more.
#include <gtest/gtest.h>

#include <cstdlib>

#include "log_capture.h"
#include "output/notify.h"
#include "support/wait.h"

namespace {

TEST(Notify, UnreachableServerLeavesOnlyAWarnRecord) {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/plavo-bus", 1);
  LogCapture log;
  plavo_lib::output::notify("Gespeichert", "/tmp/x.png");
  // The failure is reported by the notification thread once the bus has refused.
  ASSERT_TRUE(plavo_test::wait_for([&] { return !log.records().empty(); }, std::chrono::seconds(10)));
  plavo_test::pump_for(std::chrono::milliseconds(200));
  const auto records = log.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].starts_with("plavo_lib::output|warning|Benachrichtigung fehlgeschlagen: ")) << records[0];
  EXPECT_GT(records[0].size(), std::string("plavo_lib::output|warning|Benachrichtigung fehlgeschlagen: ").size());
}

}  // namespace
