#include "app/ui/UserInterface.h"

#include "app/core/System.h"
#include "display/window/Window.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/hostapi/AuxWindowHost.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CUserInterface, CTypedObject)

CUserInterface::CUserInterface() {
  // For the whole life of the object rather than from Init: the system's
  // start may load plug-ins whose windows are aux windows of this user
  // interface before it starts.
  SetPlugInAuxWindowHost(m_WindowHost);
  m_FullScreen.SetLink(&m_FullScreenLink);
}

CUserInterface::~CUserInterface() {
  // Its windows go while the window host and the display they use are here.
  m_FullScreen.Exit();
  DestroyAcceleratorTable();
  ExitDisplay();
  RemovePlugInAuxWindowHost(m_WindowHost);
}

// A user interface driven without a system is a fault of its driver; the
// error names it rather than reading through a null part.
CSystem& CUserInterface::System() const {
  if (!m_Parts.system)
    ThrowError<CError>("Program error", "The user interface was used before it was handed its system.");
  return *m_Parts.system;
}

CFileSystem& CUserInterface::FileSystem() const {
  if (!m_Parts.files)
    ThrowError<CError>("Program error", "The user interface was used before it was handed its file system.");
  return *m_Parts.files;
}

void CUserInterface::LoadKeyBindings() { LoadKeyBindings(System().GetProgramFolder().c_str()); }

