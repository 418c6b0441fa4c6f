#include "app/ui/UserInterface.h"

#include "app/core/System.h"
#include "display/window/Window.h"
#include "display/window/WindowHost.h"
#include "foundation/runtime/Error.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CUserInterface, CTypedObject)

CUserInterface::CUserInterface() {
  // Installed for the whole life of the object rather than by Init: the
  // system's start shows its questions and errors before the user
  // interface starts, and they are aux windows of this user interface,
  // pumped with the deferred sends of its system.
  SetWindowHost(&m_WindowHost);
  m_FullScreen.SetLink(&m_FullScreenLink);
}

CUserInterface::~CUserInterface() {
  // Its windows go while the window host and the display they use are here.
  m_FullScreen.Exit();
  DestroyAcceleratorTable();
  ExitDisplay();
  // Another user interface made later may have installed its own.
  if (&GetWindowHost() == &m_WindowHost) SetWindowHost(nullptr);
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

