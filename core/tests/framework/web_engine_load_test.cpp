// WebKitGTK and the libraries it pulls in stay out of the process until a page needs them, its
// processes start with the allocation settings the core gives them, and only the web process
// opens an EGL display.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "framework/web_engine.h"
#include "framework/web_processes.h"
#include "support/process_maps.h"
#include "support/test_app.h"

namespace {

bool webkit_mapped() { return plavo_test::maps_name("libwebkit2gtk-4.1.so"); }

std::map<std::string, std::string> environment_of(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), {});
  std::map<std::string, std::string> out;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = std::min(all.find('\0', at), all.size());
    const std::string entry = all.substr(at, end - at);
    if (auto eq = entry.find('='); eq != std::string::npos) out[entry.substr(0, eq)] = entry.substr(eq + 1);
    at = end + 1;
  }
  return out;
}

TEST(WebEngineLoad, TheLibraryComesWithTheFirstWindowAndServesItsPage) {
  // A tunable of the user's own stays beside the one the web process is given.
  setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=2", 1);
  plavo_lib::framework::prepare_web_processes();
  plavo_lib::framework::keep_egl_out_of_this_process();
  plavo_test::PageHarness harness;
  EXPECT_FALSE(webkit_mapped()) << "an application without windows has loaded WebKitGTK";
  // Throws unless the page is served from plavo:// and reports "loaded" through ipc://.
  harness.open("main");
  EXPECT_TRUE(webkit_mapped());
  const auto web = plavo_test::web_processes();
  ASSERT_FALSE(web.empty());
  const auto env = environment_of(web.front());
  // The C library of the web process rewrites its own copy of the tunables as it reads them, so
  // the full value is read where WebKit took it from.
  EXPECT_TRUE(env.count("GLIBC_TUNABLES") && env.at("GLIBC_TUNABLES").starts_with("glibc.malloc.arena_max=2"));
  EXPECT_STREQ(getenv("GLIBC_TUNABLES"), "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1");
  // Mesa's drivers (and the LLVM they link) would be about 50 MiB here; the web process, which
  // cannot start without a display, still finds its EGL vendor.
  EXPECT_FALSE(plavo_test::maps_name("libEGL_mesa")) << "the core opened an EGL display";
  EXPECT_FALSE(env.count("__EGL_VENDOR_LIBRARY_FILENAMES"));
  EXPECT_EQ(getenv("__EGL_VENDOR_LIBRARY_FILENAMES"), nullptr);
}

}  // namespace
