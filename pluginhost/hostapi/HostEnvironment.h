// What the host API hands out of the program around it: its folders, its
// windows, its control font, its message box, its icon list and its file
// information. The system owns one of its own, which the program hands to
// the classes that ask it; the system's start puts it in the host context
// for the host slots, which plug-ins call as plain functions
// (pluginhost/hostapi/HostContext.h), before plug-ins are loaded. Until
// then this base answers the slots: the folders beside the program
// ("PlugIns/" and "Skins/" in the program's folder), no owner window, the
// main window the application core has set, the system's GUI font, the
// platform's message box and no icon list; file information goes to the
// file records in the host context.
//
// Threading: install before any plug-in runs; the answers may be asked
// from any thread.
#pragma once

#include <windows.h>

#include "foundation/runtime/Str.h"

class CIconManager;

class CHostEnvironment {
 public:
  virtual ~CHostEnvironment() = default;

  // Each ends with a path separator.
  virtual CStr GetProgramFolder();
  virtual CStr GetPlugInsFolder();
  virtual CStr GetSkinsFolder();
  // The hidden window that owns the program's windows; null when none.
  virtual HWND GetOwnerWindow();
  // The main window shown now; null when none.
  virtual HWND GetCurrentMainWindow();
  virtual HFONT GetControlFont();
  virtual int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);
  // The program's image list of icons; null when it has none.
  virtual CIconManager* GetIconManager() { return nullptr; }
  // The list index of the icon of a file's type (its registered icon, else
  // the program's default file icon), and of one of the program's icon
  // resources; 0 without an icon list or when the icon cannot be added.
  // Any thread.
  virtual INT GetFileTypeIconIndex(const char* url);
  virtual INT GetProgramIconIndex(WORD resource);
  // What an identifier found about the file at `path` (priorities 0..255;
  // see CFileInfoDataBase::UpdateFileInfo).
  virtual void UpdateFileInfo(const char* path, const char* typeText, int textPriority, int typeIcon,
                              int iconPriority, int thirdValue, int thirdPriority);
};
