// WebKitGTK and the libraries it pulls in stay out of the process until a page needs them.

#include <gtest/gtest.h>

#include "support/process_maps.h"
#include "support/test_app.h"

namespace {

bool webkit_mapped() { return plavo_test::maps_name("libwebkit2gtk-4.1.so"); }

TEST(WebEngineLoad, TheLibraryComesWithTheFirstWindowAndServesItsPage) {
  plavo_test::PageHarness harness;
  EXPECT_FALSE(webkit_mapped()) << "an application without windows has loaded WebKitGTK";
  // Throws unless the page is served from plavo:// and reports "loaded" through ipc://.
  harness.open("main");
  EXPECT_TRUE(webkit_mapped());
}

}  // namespace
