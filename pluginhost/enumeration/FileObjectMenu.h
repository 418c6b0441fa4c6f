// The context menu of selected files and folders: every enumerator provider
// adds items (CFileObjectMenuItem), each one menu entry that may open a
// submenu whose entries become its child items. TrackPopup numbers the
// items depth-first from 1, shows them as a pop-up menu and runs the
// chosen item's command.
//
// An item owns a copy of its entry's description and text, and the submenu
// it was given: the pop-up only borrows the submenus while it is shown, so
// each submenu is destroyed once, by its top-level item.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "foundation/runtime/TypedObject.h"
#include "pluginhost/abi/PlugInAbi.h"

class CFileObjectMenuItem : public CTypedObject {
  TWL_DECLARE_CLASS(CFileObjectMenuItem)
 public:
  CFileObjectMenuItem(const CFileObjectMenuItem&) = delete;
  CFileObjectMenuItem& operator=(const CFileObjectMenuItem&) = delete;
  ~CFileObjectMenuItem() override;

  // Runs the item's command; the answer is the creator's.
  virtual uintptr_t Execute(HWND owner) = 0;
  // The child item of the entry at `position` of this item's submenu.
  virtual CFileObjectMenuItem* CreateSubItem(UINT position) = 0;

  // Numbers this item `first` and its children after it; the next free id.
  UINT AssignIds(UINT first);
  CFileObjectMenuItem* FindById(UINT id);
  // Appends the entry to the menu; false when the menu refuses it.
  bool InsertInto(HMENU menu);

  UINT GetCommandId() const { return m_CommandId; }
  UINT GetId() const { return m_Description.wID; }
  HMENU GetSubMenu() const { return (m_Description.fMask & MIIM_SUBMENU) ? m_Description.hSubMenu : nullptr; }
  HMENU GetParentMenu() const { return m_ParentMenu; }
  UINT GetPosition() const { return m_Position; }
  const char* GetText() const { return m_Text.get(); }
  size_t GetChildCount() const { return m_Children.size(); }

 protected:
  // `description` must be a whole record of this layer (cbSize at least
  // sizeof(MENUITEMINFOA)); its text is copied. `parentMenu` and
  // `position` name the entry of a child item, null and 0 for a top-level
  // one.
  CFileObjectMenuItem(const MENUITEMINFOA& description, HMENU parentMenu, UINT position);
  // Makes the children of the submenu's entries; called by the derived
  // class's creation once the object is whole.
  void CreateChildren();

 private:
  MENUITEMINFOA m_Description{};
  std::unique_ptr<char[]> m_Text;
  const UINT m_CommandId;
  const HMENU m_ParentMenu;
  const UINT m_Position;
  std::vector<std::unique_ptr<CFileObjectMenuItem>> m_Children;
};

class CFileObjectMenu : public CTypedObject {
  TWL_DECLARE_CLASS(CFileObjectMenu)
 public:
  explicit CFileObjectMenu(HWND owner) : m_Owner(owner) {}
  CFileObjectMenu(const CFileObjectMenu&) = delete;
  CFileObjectMenu& operator=(const CFileObjectMenu&) = delete;
  ~CFileObjectMenu() override { RemoveAll(true); }

  // The menu owns the item.
  void AddItem(CFileObjectMenuItem* item);
  // With `deleteItems` false the caller takes the items over.
  void RemoveAll(bool deleteItems);
  bool IsEmpty() const { return m_Items.empty(); }
  INT GetCount() const { return static_cast<INT>(m_Items.size()); }
  CFileObjectMenuItem* GetItem(INT index) const;
  HWND GetOwner() const { return m_Owner; }

  // Shows the items at the screen point and executes the one chosen; true
  // when one was chosen. A menu without items is not shown (false).
  bool TrackPopup(int x, int y, UINT flags);

  HOST_FILEOBJECTMENU GetHandle() { return reinterpret_cast<HOST_FILEOBJECTMENU>(this); }

 private:
  CFileObjectMenuItem* FindById(UINT id) const;

  std::vector<CFileObjectMenuItem*> m_Items;
  const HWND m_Owner;
};
