/*
 * Builds pop-up menus item by item and turns failures into errors. The append functions fill a
 * MENUITEMINFOA and pass it to Insert, which places it last or throws. BuildPopupMenu is the outer
 * frame: it runs the caller's fill function, and a CError thrown inside ends as a null menu with
 * the thread's error set.
 */
#include "windows/main/MenuItems.h"

#include "app/ui/KeyBindings.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"

namespace mainwindow {

namespace {

[[noreturn]] void ThrowMenuError(const char* key, const char* defaultText) {
  ThrowError<CError>(LocalText("MenuError.Caption", "Menu error"), LocalText(key, defaultText));
}

void Insert(HMENU menu, MENUITEMINFOA& info) {
  // The size is set here for all callers. Inserting by position at the current item count puts the
  // item at the end.
  info.cbSize = sizeof info;
  if (!InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info))
    ThrowMenuError("MenuError.AddItem", "Unable to add menu item to popup menu");
}

}  // namespace

void AppendItem(HMENU menu, const MenuItem& item) {
  MENUITEMINFOA info{};
  info.fMask = MIIM_ID | MIIM_TYPE | MIIM_STATE | MIIM_DATA;
  // The radio type only changes the mark drawn for a checked item; `checked` decides whether there
  // is one.
  info.fType = MFT_STRING | (item.radio ? MFT_RADIOCHECK : 0);
  info.fState = item.checked ? MFS_CHECKED : MFS_UNCHECKED;
  info.wID = item.id;
  info.dwItemData = item.data;
  // The structure wants a writable pointer, but inserting only reads the text and the menu keeps
  // its own copy.
  info.dwTypeData = const_cast<char*>(item.text.c_str());
  info.cch = static_cast<UINT>(item.text.GetLength());
  Insert(menu, info);
}

void AppendSeparator(HMENU menu) {
  MENUITEMINFOA info{};
  info.fMask = MIIM_TYPE;
  info.fType = MFT_SEPARATOR;
  Insert(menu, info);
}

HMENU AppendSubmenu(HMENU menu, UINT id, const CStr& text) {
  HMENU submenu = CreatePopupMenu();
  if (!submenu) ThrowMenuError("MenuError.CreateMenu", "Unable to create menu.");
  MENUITEMINFOA info{};
  info.fMask = MIIM_ID | MIIM_TYPE | MIIM_SUBMENU;
  info.fType = MFT_STRING;
  info.wID = id;
  info.hSubMenu = submenu;
  info.dwTypeData = const_cast<char*>(text.c_str());
  info.cch = static_cast<UINT>(text.GetLength());
  try {
    Insert(menu, info);
  } catch (CError*) {
    // Until the insertion succeeds the submenu has no owner, so it must be destroyed here. Once
    // inserted, it is destroyed along with its parent.
    DestroyMenu(submenu);
    throw;
  }
  return submenu;
}

HMENU BuildPopupMenu(const char* noMenuKey, const char* noMenuText, const std::function<void(HMENU)>& fill) {
  HMENU menu = CreatePopupMenu();
  if (!menu) {
    SetThreadError(THREAD_ERROR_GENERAL, 0, LocalText(noMenuKey, noMenuText).c_str());
    return nullptr;
  }
  try {
    fill(menu);
  } catch (CError* error) {
    // The error is stored before it is disposed of, because its content is needed for the thread's
    // error. Destroying the menu also takes the submenus already attached to it.
    StoreThreadError(error);
    DisposeError(error);
    DestroyMenu(menu);
    return nullptr;
  }
  return menu;
}

// The tab moves the key into the menu's shortcut column: "Stop" and "F4" give "Stop\t[F4]".
CStr WithKey(const CStr& text, const CStr& key) { return text + "\t[" + key + "]"; }

CStr WithAltKey(const CStr& text, char letter) {
  return WithKey(text, CKeyBindings::GetKeyName(VK_MENU) + CStr::Format("+%c", letter));
}

}  // namespace mainwindow
