#include "app/ui/UserInterface.h"

#include "app/core/ProgramSubsystems.h"
#include "app/core/System.h"
#include "app/ui/ApplicationWindows.h"
#include "display/window/Window.h"
#include "pluginhost/hostapi/HostContext.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CUserInterface, CTypedObject)

CUserInterface::CUserInterface() : CUserInterface(PlainApplicationWindows(), nullptr) {}

CUserInterface::CUserInterface(CHostEnvironment& windowOwner)
    : CUserInterface(PlainApplicationWindows(), &windowOwner) {}

CUserInterface::CUserInterface(CApplicationWindows& windows) : CUserInterface(windows, nullptr) {}

CUserInterface::CUserInterface(CApplicationWindows& windows, CHostEnvironment& windowOwner)
    : CUserInterface(windows, &windowOwner) {}

CUserInterface::CUserInterface(CApplicationWindows& windows, CHostEnvironment* windowOwner)
    : m_OwnSubsystems(std::make_unique<CProgramSubsystems>(*this, windows)),
      m_Systems(
          m_OwnSubsystems->ForUserInterface(windowOwner ? *windowOwner : m_OwnSubsystems->System().HostEnvironment(),
                                            m_OwnSubsystems->System().GetPlugInManager().GetRegistry())) {
  Join();
}

CUserInterface::CUserInterface(const UserInterfaceSystems& systems) : m_Systems(systems) { Join(); }

// For the whole life of the object rather than from Init: the system's
// start may load plug-ins whose windows are aux windows of this user
// interface before it starts.
void CUserInterface::Join() {
  HostContext().Install<CWindowHost>(m_WindowHost);
  m_FullScreen.SetLink(&m_FullScreenLink);
}

CUserInterface::~CUserInterface() {
  // Its windows go while the window host and the display they use are here.
  m_FullScreen.Exit();
  DestroyAcceleratorTable();
  ExitDisplay();
  HostContext().Remove<CWindowHost>(m_WindowHost);
}

void CUserInterface::LoadKeyBindings() { LoadKeyBindings(System().GetProgramFolder().c_str()); }

