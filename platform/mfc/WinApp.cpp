/*
 * Publishes the application object, runs the program from start-up through its message loop to an
 * exit code, and keeps integer settings in the registry. The constructor sets the process-wide
 * pointer, so the object can be fetched before Run begins. The settings calls build their key
 * afresh, so the registry key and profile name must be set before them.
 */
#include "platform/mfc/WinApp.h"

#include "platform/mfc/Window.h"

namespace {

CWinApp* g_application = nullptr;
HINSTANCE g_resources = nullptr;

}  // namespace

CWinApp::CWinApp() { g_application = this; }

CWinApp::~CWinApp() {
  // An object that a later one has replaced must not clear the newer pointer.
  if (g_application == this) g_application = nullptr;
}

CWinApp* AfxGetApp() { return g_application; }

HINSTANCE AfxGetResourceHandle() { return g_resources ? g_resources : GetModuleHandleA(nullptr); }

void AfxSetResourceHandle(HINSTANCE module) { g_resources = module; }

int CWinApp::Run(const std::string& commandLine) {
  m_commandLine = commandLine;
  int code = 0;
  if (InitInstance()) {
    MSG message{};
    // The window is tested before waiting, since GetMessage could block for good once it is gone.
    // Both 0 (WM_QUIT) and -1 (failure) end the loop.
    while (m_pMainWnd && m_pMainWnd->m_hWnd && GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    code = static_cast<int>(message.wParam);
  }
  const int exitCode = ExitInstance();
  // A non-zero loop code wins; 0 from the loop and 3 from ExitInstance give 3.
  return code ? code : exitCode;
}

void CWinApp::SetRegistryKey(const char* company) { m_pszRegistryKey = company ? company : ""; }

std::string CWinApp::SectionKey(const char* section) const {
  return "Software\\" + m_pszRegistryKey + "\\" + m_pszProfileName + "\\" + (section ? section : "");
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return static_cast<UINT>(defaultValue);
  DWORD value = 0;
  DWORD size = sizeof value;
  DWORD type = 0;
  const LONG result = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return static_cast<UINT>(defaultValue);
  return value;
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return FALSE;
  // Negative values keep their bit pattern: -1 is stored as 0xFFFFFFFF.
  const DWORD stored = static_cast<DWORD>(value);
  const LONG result =
      RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof stored);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}
