#pragma once

#include <dlfcn.h>

#include <string>

namespace plavo_lib {

// Points `function` at `name` in a library opened with dlopen (and in the libraries it pulled
// in); the first name missing is kept in `missing`, so one text names what is wrong.
template <typename F>
bool look_up_symbol(void* handle, const char* name, F& function, std::string& missing) {
  function = reinterpret_cast<F>(dlsym(handle, name));
  if (function == nullptr && missing.empty()) missing = std::string("Funktion ") + name + " fehlt";
  return function != nullptr;
}

}  // namespace plavo_lib
