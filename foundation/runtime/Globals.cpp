/*
 * Holds the module's shared objects as members of one function-local static, so the first accessor
 * call builds them all.
 */
#include "foundation/runtime/Globals.h"

#include "foundation/runtime/ClassManager.h"
#include "foundation/runtime/LibraryTls.h"
#include "foundation/runtime/Localizer.h"
#include "foundation/runtime/MemoryError.h"
#include "foundation/runtime/Threads.h"

namespace {

struct ThreadModuleStart {
  ThreadModuleStart() {
    InitThreadModule();
    // Allocating the slots while the globals are still under construction makes the slots outlive
    // them at exit.
    InitLibraryTlsSlots();
  }
};

}  // namespace

// Members are built in this order and destroyed in the reverse one.
struct FoundationGlobals {
  CStringLocalizer localizer;
  ThreadModuleStart threadModule;
  CClassManager classManager;
  // Reads the member directly: GetLocalizer() would re-enter the static that is still being
  // initialised.
  CMemoryError outOfMemory{localizer.GetString(CMemoryError::kCaptionKey, CMemoryError::kCaptionDefault),
                           localizer.GetString(CMemoryError::kTextKey, CMemoryError::kTextDefault)};

  // A destructor body runs before the members are destroyed, so they all still exist during this
  // call.
  ~FoundationGlobals() { ShutdownThreadModule(); }
};

FoundationGlobals& GetFoundationGlobals() {
  static FoundationGlobals globals;
  return globals;
}

CStringLocalizer& GetLocalizer() { return GetFoundationGlobals().localizer; }
CClassManager& GetClassManager() { return GetFoundationGlobals().classManager; }
CMemoryError& GetOutOfMemoryError() { return GetFoundationGlobals().outOfMemory; }
