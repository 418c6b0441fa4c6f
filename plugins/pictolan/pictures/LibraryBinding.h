// The decoders' system libraries are loaded when the first picture of
// their kind is read, not with the plug-in: a start that shows no picture
// would otherwise map and bind them before the player can play anything.
// Each library's functions are bound by name, all or none.
#pragma once

#include <dlfcn.h>

namespace pictolan {

template <typename Function>
bool BindFunction(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace pictolan
