#include "foundation/runtime/Globals.h"

#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/ClassManager.h"
#include "foundation/runtime/LibraryTls.h"
#include "foundation/runtime/Localizer.h"
#include "foundation/runtime/MemoryError.h"
#include "foundation/runtime/Threads.h"

namespace {

struct ThreadModuleStart {
  ThreadModuleStart() {
    InitThreadModule();
    InitLibraryTlsSlots();
  }
};

}  // namespace

// Members are built in this order and destroyed in the reverse one.
struct FoundationGlobals {
  CStringLocalizer localizer;
  ThreadModuleStart threadModule;
  CClassManager classManager;
  CMemoryError outOfMemory{localizer.GetString(CMemoryError::kCaptionKey, CMemoryError::kCaptionDefault),
                           localizer.GetString(CMemoryError::kTextKey, CMemoryError::kTextDefault)};
  // Built with the disk provider; every read of a file by URL goes through it.
  CFileSystem fileSystem;

  ~FoundationGlobals() { ShutdownThreadModule(); }
};

FoundationGlobals& GetFoundationGlobals() {
  static FoundationGlobals globals;
  return globals;
}

CStringLocalizer& GetLocalizer() { return GetFoundationGlobals().localizer; }
CClassManager& GetClassManager() { return GetFoundationGlobals().classManager; }
CMemoryError& GetOutOfMemoryError() { return GetFoundationGlobals().outOfMemory; }
CFileSystem& GetFileSystem() { return GetFoundationGlobals().fileSystem; }
