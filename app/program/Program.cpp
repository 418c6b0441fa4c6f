#include "app/program/Program.h"

#include "app/core/ProgramEntry.h"
#include "app/core/System.h"
#include "app/program/EntryPoints.h"
#include "app/ui/UserInterface.h"
#include "playback/playersystem/PlayerSystem.h"

CProgram::CProgram() : CProgram(nullptr, nullptr) {}

CProgram::CProgram(CHostEnvironment& windowOwner, CPlugInRegistry& plugIns) : CProgram(&windowOwner, &plugIns) {}

// Without a driver's owner or registry, the system's.
CProgram::CProgram(CHostEnvironment* windowOwner, CPlugInRegistry* plugIns)
    : m_UserInterface(m_Subsystems.ForUserInterface(
          windowOwner ? *windowOwner : m_Subsystems.System().HostEnvironment(),
          plugIns ? *plugIns : m_Subsystems.System().GetPlugInManager().GetRegistry())) {
  Players().KeepLastPlayListInProgramFolder(System().HostEnvironment());
  InstallEntryPoints(*this);
}

// After the run every subsystem has let go of the others: what the
// constructor installed is taken back before any of them goes.
CProgram::~CProgram() { RemoveEntryPoints(*this); }

int CProgram::Run(HINSTANCE instance, const char* commandLine) {
  return RunProgram(System(), m_UserInterface, instance, commandLine);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  CProgram program;
  return program.Run(instance, commandLine);
}
