/*
 * Wraps a plug-in's Win32 menu as a tree of menu items that answer by calling back into the
 * plug-in's function table. Create makes the root, and CreateSubItem reads one submenu position
 * and builds the item below it, passing on the same data and table pointers.
 */
#include "pluginhost/enumeration/PlugInFileObjectMenuItem.h"

TWL_IMPLEMENT_CLASS(CPlugInFileObjectMenuItem, CFileObjectMenuItem)

CPlugInFileObjectMenuItem* CPlugInFileObjectMenuItem::Create(const MENUITEMINFOA& description, PLUGIN_ITEMDATA data,
                                                             const void* table) {
  // Entries 18 and 19 sit where the first version's table has them.
  auto* item = new CPlugInFileObjectMenuItem(description, nullptr, 0, data,
                                             static_cast<const FileObjectEnumeratorProviderInterface*>(table), true);
  // Waits until the object is fully built: during the base constructor a virtual call would not
  // reach this class's CreateSubItem.
  item->CreateChildren();
  return item;
}

CPlugInFileObjectMenuItem::CPlugInFileObjectMenuItem(const MENUITEMINFOA& description, HMENU parentMenu,
                                                     UINT position, PLUGIN_ITEMDATA data,
                                                     const FileObjectEnumeratorProviderInterface* table, bool ownsData)
    : CFileObjectMenuItem(description, parentMenu, position), m_Data(data), m_Table(table), m_OwnsData(ownsData) {}

CPlugInFileObjectMenuItem::~CPlugInFileObjectMenuItem() {
  if (m_OwnsData && m_Table && m_Table->MENUITEM_Free) m_Table->MENUITEM_Free(m_Data);
}

uintptr_t CPlugInFileObjectMenuItem::Execute(HWND owner) {
  if (!m_Table || !m_Table->FILEENUMPROVIDER_ExecuteCommand) return 0;
  return m_Table->FILEENUMPROVIDER_ExecuteCommand(m_Data, 1, GetCommandId(), owner);
}

CFileObjectMenuItem* CPlugInFileObjectMenuItem::CreateSubItem(UINT position) {
  MENUITEMINFOA entry{};
  entry.cbSize = sizeof entry;
  // Only the command id and the submenu handle are fetched; TRUE below makes the lookup go by
  // position, not by id.
  entry.fMask = MIIM_ID | MIIM_SUBMENU;
  if (!GetMenuItemInfoA(GetSubMenu(), position, TRUE, &entry)) return nullptr;
  auto* child = new CPlugInFileObjectMenuItem(entry, GetSubMenu(), position, m_Data, m_Table, false);
  child->CreateChildren();
  return child;
}
