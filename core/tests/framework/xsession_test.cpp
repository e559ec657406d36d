// The virtual session that desktop tests run in: two monitors, a window manager and a
// notification server must all be there before any test relies on them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string output_of(const char* command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command, "r"), pclose);
  std::string out;
  char buf[512];
  while (pipe && fgets(buf, sizeof buf, pipe.get())) out += buf;
  return out;
}

TEST(XSession, HasTwoMonitorsWindowManagerAndNotifications) {
  ASSERT_NE(getenv("DISPLAY"), nullptr);
  // The monitors are RandR 1.5 monitors; the left one owns the screen's output, the right one none.
  const std::string monitors = output_of("xrandr --listmonitors");
  EXPECT_NE(monitors.find("Monitors: 2"), std::string::npos) << monitors;
  EXPECT_NE(monitors.find("1920/508x1080/286+0+0"), std::string::npos) << monitors;
  EXPECT_NE(monitors.find("1280/338x1024/270+1920+0"), std::string::npos) << monitors;

  EXPECT_NE(output_of("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id"), std::string::npos);
  EXPECT_NE(output_of("dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                      "/org/freedesktop/DBus org.freedesktop.DBus.GetNameOwner "
                      "string:org.freedesktop.Notifications")
                .find("string"),
            std::string::npos);
}

}  // namespace
