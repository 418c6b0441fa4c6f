#include "app/ui/UserInterface.h"

#include "app/core/System.h"
#include "display/window/Window.h"
#include "pluginhost/hostapi/HostContext.h"

// Not made by the class manager: it is made over the program's
// subsystems.
TWL_IMPLEMENT_CLASS(CUserInterface, CTypedObject)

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
  m_DisplayPart.ExitDisplay();
  HostContext().Remove<CWindowHost>(m_WindowHost);
}

void CUserInterface::LoadKeyBindings() { LoadKeyBindings(m_Systems.system.GetProgramFolder().c_str()); }
