#include "framework/webkit_library.h"

#include <dlfcn.h>

#include "framework/log.h"
#include "framework/web_engine.h"

namespace plavo_lib::framework {
namespace {

template <typename F>
void look_up(void* handle, const char* name, F& function, std::string& missing) {
  // Searched in the library and the libraries it pulled in (libsoup's among them).
  function = reinterpret_cast<F>(dlsym(handle, name));
  if (function == nullptr && missing.empty()) missing = std::string("Funktion ") + name + " fehlt";
}

WebKitLibrary load_library() {
  WebKitLibrary lib;
  std::string why;
  if (void* handle = dlopen("libwebkit2gtk-4.1.so.0", RTLD_NOW | RTLD_LOCAL); handle != nullptr) {
#define PLAVO_WEBKIT_LOOK_UP(name) look_up(handle, #name, lib.name, why);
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
