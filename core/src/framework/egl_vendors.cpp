// WebKit opens an EGL display in this process when its context is made, though the pages here
// are drawn in software (shared_view.cpp): Mesa's rasterizer and the LLVM it links then keep
// about 50 MiB of this process's memory. The web process needs a display of its own and keeps it.

#include <dlfcn.h>
#include <glib.h>

#include "framework/web_engine.h"

namespace plavo_lib::framework {
namespace {

constexpr const char* kVendorFiles = "__EGL_VENDOR_LIBRARY_FILENAMES";
constexpr const char* kVendorDirs = "__EGL_VENDOR_LIBRARY_DIRS";
constexpr int kEglExtensions = 0x3055;

}  // namespace

// The EGL loader reads its list of vendors once, on its first call. Asked with an empty list, this
// process has no EGL and WebKit draws here as it does without a display; the variable is gone
// again before a web process inherits the environment.
void keep_egl_out_of_this_process() {
  // A list the user gave is theirs.
  if (g_getenv(kVendorFiles) != nullptr || g_getenv(kVendorDirs) != nullptr) return;
  void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  if (egl == nullptr) return;
  using Query = const char* (*)(void*, int);
  auto query = reinterpret_cast<Query>(dlsym(egl, "eglQueryString"));
  if (query == nullptr) return;
  g_setenv(kVendorFiles, "", TRUE);
  (void)query(nullptr, kEglExtensions);
  g_unsetenv(kVendorFiles);
}

}  // namespace plavo_lib::framework
