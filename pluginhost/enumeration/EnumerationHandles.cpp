/*
 * Creates on first use the three process-wide handle tables, each with the function that ends an
 * object once its handle is retired; for menus it does nothing.
 */
#include "pluginhost/enumeration/EnumerationHandles.h"

#include "pluginhost/enumeration/FileObjectEnumeration.h"
#include "pluginhost/enumeration/FileObjectEnumerationContext.h"

namespace {

// Deleting needs the full classes included above; with only the header's forward declarations the
// destructors would not run.
void DeleteContext(CFileObjectEnumerationContext* context) noexcept { delete context; }
void DeleteEnumeration(CFileObjectEnumeration* results) noexcept { delete results; }

}  // namespace

HandedOutEnumContexts& GetHandedOutEnumContexts() {
  // Never destroyed: plug-in threads may still ask during the exit.
  static auto* contexts = new HandedOutEnumContexts(&DeleteContext);
  return *contexts;
}

HandedOutFileEnums& GetHandedOutFileEnums() {
  static auto* results = new HandedOutFileEnums(&DeleteEnumeration);
  return *results;
}

HandedOutFileObjectMenus& GetHandedOutFileObjectMenus() {
  static auto* menus = new HandedOutFileObjectMenus([](CFileObjectMenu*) noexcept {});
  return *menus;
}
