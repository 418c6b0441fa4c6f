/*
 * Answers from the running process: folders from the executable's path, icons from its module, the
 * rest from the platform, the application core or the host context. The plug-in and skin folders
 * and both icon lookups go through virtual calls, so a subclass overriding GetProgramFolder or
 * GetIconManager changes them too.
 */
#include "pluginhost/hostapi/HostEnvironment.h"

#include <cstring>

#include "foundation/appcore/MainWindow.h"
#include "foundation/appcore/ProgramIcons.h"
#include "foundation/icons/IconManager.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/hostapi/HostContext.h"

CStr CHostEnvironment::GetProgramFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  // Zero means the call failed, and a length equal to the buffer size means the path was cut off.
  if (length == 0 || length >= sizeof path) return CStr("./");
  CStr program(path, length);
  const char* text = program.c_str();
  const char* slash = std::strrchr(text, '/');
  // The + 1 keeps the slash, so "/opt/app/run" gives "/opt/app/".
  return slash ? CStr(text, static_cast<size_t>(slash - text) + 1) : CStr("./");
}

CStr CHostEnvironment::GetPlugInsFolder() { return GetProgramFolder() + "PlugIns/"; }

CStr CHostEnvironment::GetSkinsFolder() { return GetProgramFolder() + "Skins/"; }

HWND CHostEnvironment::GetOwnerWindow() { return nullptr; }

HWND CHostEnvironment::GetCurrentMainWindow() { return GetMainWindowHandle(); }

HFONT CHostEnvironment::GetControlFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

int CHostEnvironment::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  return MessageBoxA(owner, text, caption, style);
}

INT CHostEnvironment::GetFileTypeIconIndex(const char* url) {
  CIconManager* icons = GetIconManager();
  return icons ? ::GetFileTypeIconIndex(*icons, GetModuleHandleA(nullptr), url) : 0;
}

INT CHostEnvironment::GetProgramIconIndex(WORD resource) {
  CIconManager* icons = GetIconManager();
  if (!icons) return 0;
  const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource));
  if (!icon) return 0;
  try {
    // A CError arrives here by pointer, so the handler must dispose of it before answering 0.
    return icons->GetIconIndex(icon);
  } catch (CError* error) {
    DisposeError(error);
    return 0;
  }
}

void CHostEnvironment::UpdateFileInfo(const char* path, const char* typeText, int textPriority, int typeIcon,
                                      int iconPriority, int thirdValue, int thirdPriority) {
  // Looked up on each call because the entry can be emptied; it has no default, so the finding is
  // then dropped.
  CFileInfoDataBase* files = HostContext().Find<CFileInfoDataBase>();
  if (!files) return;
  files->UpdateFileInfo(path, typeText, textPriority, typeIcon, iconPriority, thirdValue, thirdPriority);
}
