// The menu calls over the menu model.
#include "MenuModel.h"
#include "twlwin/errors.h"

using namespace twl::user::menus;

TWLAPI HMENU CreateMenu() { return Create(false); }

TWLAPI HMENU CreatePopupMenu() { return Create(true); }

TWLAPI BOOL DestroyMenu(HMENU menu) { return Destroy(menu); }

TWLAPI BOOL IsMenu(HMENU menu) { return Exists(menu); }

// An unknown menu gives -1 with the last error set, which tells it apart from an empty menu's 0.
TWLAPI int GetMenuItemCount(HMENU menu) { return Count(menu); }

TWLAPI BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  // The model takes the record by reference, so null has to be stopped here; size and mask are
  // checked in Insert.
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Insert(menu, item, byPosition != FALSE, *info);
}

TWLAPI BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE;
  info.wID = static_cast<UINT>(id);
  info.fType = (flags & MF_SEPARATOR) ? MFT_SEPARATOR : MFT_STRING;
  info.fState = (flags & MF_GRAYED) ? MFS_GRAYED : MFS_ENABLED;
  if (!(flags & MF_SEPARATOR)) {
    info.fMask |= MIIM_STRING;
    // The cast only fits the field's type: Insert copies the text into the item and does not write
    // through the pointer.
    info.dwTypeData = const_cast<LPSTR>(text ? text : "");
  }
  // As an unsigned position, -1 lies past the end of the list, and Insert then adds the item last.
  return Insert(menu, static_cast<UINT>(-1), TRUE, info);
}

TWLAPI BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return GetInfo(menu, item, byPosition != FALSE, *info);
}

TWLAPI BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return SetInfo(menu, item, byPosition != FALSE, *info);
}

TWLAPI int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  // Without a usable size no buffer is passed, and GetInfo reports the full length instead: 4 for
  // "Open", terminator not counted.
  info.dwTypeData = size > 0 ? buffer : nullptr;
  info.cch = size > 0 ? static_cast<UINT>(size) : 0;
  if (!GetInfo(menu, item, (flags & MF_BYPOSITION) != 0, info)) return 0;
  return static_cast<int>(info.cch);
}

TWLAPI BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return Delete(menu, item, (flags & MF_BYPOSITION) != 0); }
