// The class library's application object: one per process, made before
// the program starts. It keeps the command line, the module that serves
// resources, the registry key of the program's settings and the main
// window; InitInstance prepares and runs the program and answers whether
// a message loop should follow, ExitInstance cleans up. Settings live in
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section> as
// REG_DWORD values. User-interface thread only.
#pragma once

#include <windows.h>

#include <string>

class CWnd;

class CWinApp {
 public:
  CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;
  virtual ~CWinApp();

  virtual BOOL InitInstance() { return FALSE; }
  virtual int ExitInstance() { return 0; }

  // Starts the program as the library does: InitInstance, a message loop
  // while the main window lives when it answers TRUE, then ExitInstance;
  // the answer is the exit code.
  int Run(const std::string& commandLine);

  void SetRegistryKey(const char* company);
  // The value of the section, or the default when it is missing or not a
  // 32-bit number.
  UINT GetProfileInt(const char* section, const char* entry, int defaultValue) const;
  BOOL WriteProfileInt(const char* section, const char* entry, int value);

  const std::string& CommandLine() const { return m_commandLine; }
  void SetCommandLine(const std::string& commandLine) { m_commandLine = commandLine; }

  std::string m_pszProfileName;
  std::string m_pszRegistryKey;
  CWnd* m_pMainWnd = nullptr;

 private:
  std::string SectionKey(const char* section) const;
  std::string m_commandLine;
};

CWinApp* AfxGetApp();
// The module whose dialogs, strings, icons and bitmaps are loaded: the
// program itself unless a resource library was set.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
