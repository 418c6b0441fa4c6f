// The functions of a library loaded with dlopen where it is first needed
// (a table of pointers the caller keeps).
#pragma once

#include <dlfcn.h>

namespace twl {

// Binds `function` to the library's symbol `name`; false when it is missing.
template <typename Function>
bool BindFunction(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace twl
