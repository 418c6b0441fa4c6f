// CPlugInFileObjectMenuItem: an entry a plug-in added to a file-object menu
// (HOST_AddMenuItem), and the entries of its submenu. Choosing one calls
// the plug-in's FILEENUMPROVIDER_ExecuteCommand with the item data, 1, the
// entry's own command id and the owner window. The items of one entry
// share its item data; only the entry the plug-in added lets it free the
// data (MENUITEM_Free), once.
//
// Threading: the user-interface thread.
#pragma once

#include "pluginhost/abi/PlugInAbi.h"
#include "pluginhost/enumeration/FileObjectMenu.h"

class CPlugInFileObjectMenuItem : public CFileObjectMenuItem {
  TWL_DECLARE_CLASS(CPlugInFileObjectMenuItem)
 public:
  // The entry a plug-in added; `table` is read at entries 18 and 19.
  static CPlugInFileObjectMenuItem* Create(const MENUITEMINFOA& description, PLUGIN_ITEMDATA data,
                                           const void* table);
  ~CPlugInFileObjectMenuItem() override;

  // 0 when the table has no command function.
  uintptr_t Execute(HWND owner) override;
  CFileObjectMenuItem* CreateSubItem(UINT position) override;

 private:
  CPlugInFileObjectMenuItem(const MENUITEMINFOA& description, HMENU parentMenu, UINT position, PLUGIN_ITEMDATA data,
                            const FileObjectEnumeratorProviderInterface* table, bool ownsData);

  const PLUGIN_ITEMDATA m_Data;
  const FileObjectEnumeratorProviderInterface* const m_Table;
  const bool m_OwnsData;
};
