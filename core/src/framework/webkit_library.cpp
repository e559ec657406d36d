#include "framework/webkit_library.h"

#include <dlfcn.h>
#include <glib.h>
#include <gmodule.h>

#include <string>
#include <string_view>

#include "base/library_symbol.h"
#include "base/log.h"
#include "framework/web_engine.h"

namespace plavo_lib::framework {
namespace {

constexpr const char* kLibrary = "libwebkit2gtk-4.1.so.0";

// Opened through GModule: libsoup's constructor opens a module itself, and it runs inside the
// loader's lock. Loaded with a bare dlopen on a worker, that constructor would wait for GModule's
// lock while the main thread, opening any module (GTK and GIO do), held it and waited for the
// loader's: both threads stopped for good. GModule's lock taken first, the order is the same on
// every thread. The module stays open; dlopen then only hands out its handle.
void* open_library(std::string& why) {
  if (g_module_open(kLibrary, G_MODULE_BIND_LOCAL) == nullptr) {
    why = g_module_error();
    return nullptr;
  }
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle == nullptr) {
    const char* text = dlerror();
    why = text != nullptr ? text : kLibrary;
  }
  return handle;
}

WebKitLibrary load_library() {
  WebKitLibrary lib;
  std::string why;
  if (void* handle = open_library(why); handle != nullptr) {
    // libsoup's functions are found through the library that pulled it in.
#define PLAVO_WEBKIT_LOOK_UP(name) look_up_symbol(handle, #name, lib.name, why);
    PLAVO_WEBKIT_FUNCTIONS(PLAVO_WEBKIT_LOOK_UP)
#undef PLAVO_WEBKIT_LOOK_UP
  }
  if (!why.empty()) {
    lib.error = "WebKitGTK konnte nicht geladen werden: " + why;
    log::target("plavo_lib::framework").error("{}", lib.error);
  }
  return lib;
}

}  // namespace

const WebKitLibrary& webkit() {
  static const WebKitLibrary lib = load_library();
  return lib;
}

void load_web_engine() { (void)webkit(); }

// A page's canvases are fresh blocks from the C library's allocator (33 MB at 4K), and where a
// page fault costs about 15 us (a virtual machine) their pages cost more than their pixels: a 4K
// canvas took 110 ms to clear. The tunable lets the allocator back large blocks with huge pages,
// a handful of faults each. (Handing WebKit's own allocator to it as well, "Malloc=1", also made
// a 4K PNG decode 100 ms faster, but the web process then kept 60 MiB more after 20 overlays.)
void prepare_web_processes() {
  // The script engine's optimizing tier compiles a page's hot functions anew for every page, and
  // an overlay's page lives a few seconds: in an overlay opened, dragged for 2 s and closed, its
  // compiling cost the web process 0.3 of 1.6 CPU seconds and sped up nothing that was seen.
  g_setenv("JSC_useDFGJIT", "false", FALSE);
  constexpr std::string_view kHugePages = "glibc.malloc.hugetlb=1";
  const char* tunables = g_getenv("GLIBC_TUNABLES");
  std::string value = tunables != nullptr ? tunables : "";
  if (value.find("glibc.malloc.hugetlb") != std::string::npos) return;
  value += value.empty() ? std::string(kHugePages) : ":" + std::string(kHugePages);
  g_setenv("GLIBC_TUNABLES", value.c_str(), TRUE);
}

}  // namespace plavo_lib::framework
