// A system library loaded with dlopen where it is first needed, and the
// table of its functions the caller keeps. Each library is a table of the
// functions it binds by name, all or none; a library once loaded stays
// loaded for the process's life, as a function of it may still run on
// another thread.
#pragma once

#include <dlfcn.h>

#include <span>

namespace twl {

// One entry of a library's table: a symbol's name and the function pointer
// it binds.
class LibraryFunction {
 public:
  template <typename Function>
  LibraryFunction(const char* name, Function& function)
      : name_(name), function_(&function), assign_(&Assign<Function>) {}

  // False when the library has no such symbol.
  bool Bind(void* library) const {
    void* symbol = dlsym(library, name_);
    if (!symbol) return false;
    assign_(function_, symbol);
    return true;
  }

 private:
  template <typename Function>
  static void Assign(void* function, void* symbol) {
    *static_cast<Function*>(function) = reinterpret_cast<Function>(symbol);
  }

  const char* name_;
  void* function_;
  void (*assign_)(void* function, void* symbol);
};

// Loads `soname` and binds every function of `functions`; false when the
// library or one of the functions is missing, and then none may be called.
inline bool BindLibrary(const char* soname, std::span<const LibraryFunction> functions) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  for (const LibraryFunction& function : functions)
    if (!function.Bind(library)) return false;
  return true;
}

}  // namespace twl
