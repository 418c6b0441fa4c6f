#include "kilnar/app/start/BurnerApp.h"

#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/burn/DiagnosticLog.h"
#include "kilnar/app/start/KilnarStrings.h"

namespace {

constexpr char kResourceLibrary[] = "kilnarresen.dll";

}  // namespace

CBurnerApp::CBurnerApp() = default;

CBurnerApp::~CBurnerApp() { ExitInstance(); }

std::string CBurnerApp::GetProgramFolder() { return ProgramFolder(); }

bool CBurnerApp::InitInstance(const std::string& commandLine) {
  m_CommandLine = commandLine;
  // A missing library is no fault: the program's own texts serve.
  m_ResourceLibrary = LoadLibraryA(kResourceLibrary);
  SetStringLibrary(m_ResourceLibrary);
  SetCurrentDirectoryA(GetProgramFolder().c_str());
  if (commandLine.empty()) return false;
  m_BurnJob = std::make_unique<BurnJob>();
  // A failure shows later as no recorder found.
  m_BurnJob->CreateScsiManager();
  return false;
}

int CBurnerApp::ExitInstance() {
  if (m_ResourceLibrary) {
    SetStringLibrary(nullptr);
    FreeLibrary(m_ResourceLibrary);
    m_ResourceLibrary = nullptr;
  }
  return 0;
}
