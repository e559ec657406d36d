// WebKitGTK and the libraries it pulls in stay out of the process until a page needs them.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/test_app.h"

namespace {

bool webkit_mapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libwebkit2gtk-4.1.so") != std::string::npos) return true;
  return false;
}

TEST(WebEngineLoad, TheLibraryComesWithTheFirstWindowAndServesItsPage) {
  plavo_test::PageHarness harness;
  EXPECT_FALSE(webkit_mapped()) << "an application without windows has loaded WebKitGTK";
  // Throws unless the page is served from plavo:// and reports "loaded" through ipc://.
  harness.open("main");
  EXPECT_TRUE(webkit_mapped());
}

}  // namespace
