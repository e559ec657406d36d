#include "framework/webkit_library.h"

#include <dlfcn.h>

#include "base/library_symbol.h"
#include "base/log.h"
#include "framework/web_engine.h"

namespace plavo_lib::framework {
namespace {

WebKitLibrary load_library() {
  WebKitLibrary lib;
  std::string why;
  if (void* handle = dlopen("libwebkit2gtk-4.1.so.0", RTLD_NOW | RTLD_LOCAL); handle != nullptr) {
    // libsoup's functions are found through the library that pulled it in.
#define PLAVO_WEBKIT_LOOK_UP(name) look_up_symbol(handle, #name, lib.name, why);
    PLAVO_WEBKIT_FUNCTIONS(PLAVO_WEBKIT_LOOK_UP)
#undef PLAVO_WEBKIT_LOOK_UP
  } else {
    const char* text = dlerror();
    why = text != nullptr ? text : "libwebkit2gtk-4.1.so.0";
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

}  // namespace plavo_lib::framework
