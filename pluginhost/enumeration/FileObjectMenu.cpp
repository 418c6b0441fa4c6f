/*
 * Keeps context-menu entries as trees of items and runs the one the user picks. TrackPopup numbers
 * the trees, builds a temporary pop-up from the top-level items and looks up the item whose number
 * comes back. The pop-up shares the items' submenu handles, so they must be detached before it is
 * destroyed.
 */
#include "pluginhost/enumeration/FileObjectMenu.h"

#include <cstring>

TWL_IMPLEMENT_CLASS(CFileObjectMenuItem, CTypedObject)
TWL_IMPLEMENT_CLASS(CFileObjectMenu, CTypedObject)

namespace {

// A text without a length of its own is read up to this many bytes.
constexpr size_t kLongestText = 4096;

// With the older MIIM_TYPE mask, dwTypeData is text only when the type is MFT_STRING; for other
// types it can be a handle or a plain value, which must not be read as characters.
bool HasOwnText(const MENUITEMINFOA& description) {
  if (!description.dwTypeData) return false;
  if (description.fMask & MIIM_STRING) return true;
  return (description.fMask & MIIM_TYPE) && description.fType == MFT_STRING;
}

// Detaches the entry's submenu so that destroying the pop-up leaves it to
// its item.
void DetachSubMenu(HMENU popup, UINT position) {
  MENUITEMINFOA detach{};
  detach.cbSize = sizeof detach;
  detach.fMask = MIIM_SUBMENU;
  SetMenuItemInfoA(popup, position, TRUE, &detach);
}

}  // namespace

CFileObjectMenuItem::CFileObjectMenuItem(const MENUITEMINFOA& description, HMENU parentMenu, UINT position)
    : m_CommandId(description.wID), m_ParentMenu(parentMenu), m_Position(position) {
  std::memcpy(&m_Description, &description, sizeof m_Description);
  m_Description.cbSize = sizeof m_Description;
  if (!HasOwnText(description)) return;
  // The creator's length is a bound, never trusted to be the text's.
  const size_t bound = description.cch ? description.cch : kLongestText;
  // With cch 10 and the text "Open", length is 4, five bytes are allocated and cch becomes 5. With
  // cch 2, only "Op" is kept.
  const size_t length = strnlen(description.dwTypeData, bound);
  m_Text.reset(new char[length + 1]);
  std::memcpy(m_Text.get(), description.dwTypeData, length);
  m_Text[length] = '\0';
  m_Description.dwTypeData = m_Text.get();
  m_Description.cch = static_cast<UINT>(length + 1);
}

CFileObjectMenuItem::~CFileObjectMenuItem() {
  // Children go first, while the submenu they name as their parent menu still exists.
  m_Children.clear();
  // A child's submenu lies inside its parent's and goes with it.
  if (!m_ParentMenu && GetSubMenu()) DestroyMenu(GetSubMenu());
}

void CFileObjectMenuItem::CreateChildren() {
  HMENU submenu = GetSubMenu();
  if (!submenu) return;
  const int count = GetMenuItemCount(submenu);
  // A failed count is -1 and makes no children. An entry whose CreateSubItem returns null is
  // skipped, and later children still get their true positions.
  for (int i = 0; i < count; ++i)
    if (CFileObjectMenuItem* child = CreateSubItem(static_cast<UINT>(i))) m_Children.emplace_back(child);
}

UINT CFileObjectMenuItem::AssignIds(UINT first) {
  m_Description.wID = first;
  m_Description.fMask |= MIIM_ID;
  // A child's entry already exists in its parent's menu, so the id must be written there too. A
  // top-level item carries its id in m_Description until InsertInto. An item numbered 1 with two
  // childless children gives them 2 and 3 and returns 4.
  if (m_ParentMenu) {
    MENUITEMINFOA id{};
    id.cbSize = sizeof id;
    id.fMask = MIIM_ID;
    id.wID = first;
    SetMenuItemInfoA(m_ParentMenu, m_Position, TRUE, &id);
  }
  UINT next = first + 1;
  for (auto& child : m_Children) next = child->AssignIds(next);
  return next;
}

CFileObjectMenuItem* CFileObjectMenuItem::FindById(UINT id) {
  if (m_Description.wID == id) return this;
  for (auto& child : m_Children)
    if (CFileObjectMenuItem* found = child->FindById(id)) return found;
  return nullptr;
}

bool CFileObjectMenuItem::InsertInto(HMENU menu) {
  const int count = GetMenuItemCount(menu);
  return count >= 0 && InsertMenuItemA(menu, static_cast<UINT>(count), TRUE, &m_Description);
}

void CFileObjectMenu::AddItem(CFileObjectMenuItem* item) {
  if (item) m_Items.push_back(item);
}

void CFileObjectMenu::RemoveAll(bool deleteItems) {
  if (deleteItems)
    for (CFileObjectMenuItem* item : m_Items) delete item;
  m_Items.clear();
}

CFileObjectMenuItem* CFileObjectMenu::GetItem(INT index) const {
  return index >= 0 && index < GetCount() ? m_Items[static_cast<size_t>(index)] : nullptr;
}

CFileObjectMenuItem* CFileObjectMenu::FindById(UINT id) const {
  for (CFileObjectMenuItem* item : m_Items)
    if (CFileObjectMenuItem* found = item->FindById(id)) return found;
  return nullptr;
}

bool CFileObjectMenu::TrackPopup(int x, int y, UINT flags) {
  if (IsEmpty()) return false;
  // Ids start at 1 because TrackPopupMenu returns 0 when nothing is chosen. They must be set
  // before InsertInto copies the descriptions into the pop-up.
  UINT next = 1;
  for (CFileObjectMenuItem* item : m_Items) next = item->AssignIds(next);
  HMENU popup = CreatePopupMenu();
  if (!popup) return false;
  std::vector<UINT> inserted;
  // The size before the push is the entry's position, as refused items take no place: if the
  // second of three is refused, the list holds 0 and 1.
  for (CFileObjectMenuItem* item : m_Items)
    if (item->InsertInto(popup)) inserted.push_back(static_cast<UINT>(inserted.size()));
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(popup, flags | TPM_NONOTIFY | TPM_RETURNCMD, x, y, 0, m_Owner, nullptr));
  for (UINT position : inserted) DetachSubMenu(popup, position);
  DestroyMenu(popup);
  if (!chosen) return false;
  if (CFileObjectMenuItem* item = FindById(chosen)) item->Execute(m_Owner);
  return true;
}
