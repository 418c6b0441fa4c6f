#include "kilnar/app/start/BurnerApp.h"

#include "kilnar/app/RunFolder.h"
#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/burn/DiagnosticLog.h"
#include "kilnar/app/dialog/BurnerDlg.h"
#include "kilnar/app/start/KilnarStrings.h"

namespace {

constexpr char kResourceLibrary[] = "kilnarresen.dll";

}  // namespace

CBurnerApp::CBurnerApp() = default;

CBurnerApp::~CBurnerApp() { ExitInstance(); }

std::string CBurnerApp::GetProgramFolder() { return ProgramFolder(); }

BOOL CBurnerApp::InitInstance() {
  // A missing library is no fault: the program's own texts serve.
  m_ResourceLibrary = LoadLibraryA(kResourceLibrary);
  SetStringLibrary(m_ResourceLibrary);
  AfxSetResourceHandle(m_ResourceLibrary);
  SetRegistryKey(LoadKilnarString(102).c_str());
  m_pszProfileName = LoadKilnarString(128);
  SetCurrentDirectoryA(GetProgramFolder().c_str());
  if (CommandLine().empty()) return FALSE;
  // What runs killed while they burned left in the temporary folder.
  RemoveDeadRunFolders();
  m_BurnJob = std::make_unique<BurnJob>();
  // A failure shows later as no recorder found.
  m_BurnJob->CreateScsiManager();
  CBurnerDlg dialog(m_BurnJob.get(), CommandLine());
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}

int CBurnerApp::ExitInstance() {
  if (m_ResourceLibrary) {
    SetStringLibrary(nullptr);
    AfxSetResourceHandle(nullptr);
    FreeLibrary(m_ResourceLibrary);
    m_ResourceLibrary = nullptr;
  }
  return 0;
}
