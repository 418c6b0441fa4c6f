// The enumeration objects plug-ins hold by handle: the contexts they list
// into, the batches they read and the file-object menu they add items to. A slot honours a handle only while its
// object is handed out, so a stale or made-up one is refused instead of
// followed. Retiring a handle deletes its object, at once or when the last
// slot using it returns.
//
// Threading: any thread (see HandedOutObjects).
#pragma once

#include "pluginhost/abi/PlugInAbi.h"
#include "pluginhost/handles/HandedOutObjects.h"

class CFileObjectEnumerationContext;
class CFileObjectEnumeration;
class CFileObjectMenu;

using HandedOutEnumContexts = HandedOutObjects<CFileObjectEnumerationContext, HOST_ENUMCONTEXT>;
using HandedOutFileEnums = HandedOutObjects<CFileObjectEnumeration, HOST_FILEENUM>;
using HandedOutFileObjectMenus = HandedOutObjects<CFileObjectMenu, HOST_FILEOBJECTMENU>;

HandedOutEnumContexts& GetHandedOutEnumContexts();
HandedOutFileEnums& GetHandedOutFileEnums();
// The menus stay their owners'; ending a handle only refuses it.
HandedOutFileObjectMenus& GetHandedOutFileObjectMenus();

// Hands the menu out for the lifetime of this object (one AddMenuItems
// call of a plug-in).
class CHandedOutFileObjectMenu {
 public:
  explicit CHandedOutFileObjectMenu(CFileObjectMenu& menu) : m_Handle(GetHandedOutFileObjectMenus().Add(&menu)) {}
  ~CHandedOutFileObjectMenu() { GetHandedOutFileObjectMenus().Retire(m_Handle); }
  CHandedOutFileObjectMenu(const CHandedOutFileObjectMenu&) = delete;
  CHandedOutFileObjectMenu& operator=(const CHandedOutFileObjectMenu&) = delete;

  HOST_FILEOBJECTMENU GetHandle() const { return m_Handle; }

 private:
  HOST_FILEOBJECTMENU m_Handle;
};
