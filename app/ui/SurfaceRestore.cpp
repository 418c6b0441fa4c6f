// Bringing the display back after its surfaces were lost: a display mode
// change, or another program that took the display for itself.
#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "app/ui/UserInterfaceDisplay.h"
#include "display/directx/DirectDrawFailure.h"
#include "display/directx/DirectXErrorTexts.h"
#include "display/state/DisplayLock.h"
#include "display/window/Window.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

// Brings the display back in dependency order: display mode, primary surface, primary blitter,
// skin, back buffer, main windows, then the surfaces of the other systems. RestoreSurfaces drives
// the sequence, and the helpers report failure by returning false. The outcome ends up in
// m_SurfacesLost, which is read and written under the display lock. A request that arrives during
// a restoration or a skin change is posted to the message window and runs later.
bool CUserInterfaceDisplay::AreSurfacesLost() {
  DisplayLockScope lock;
  return m_SurfacesLost;
}

// A failure is kept as the thread's error and logged, not thrown; the false answer makes
// RestoreSurfaces stop before it rebuilds the skin.
bool CUserInterfaceDisplay::RestorePrimaryBlitter() {
  const HRESULT result = m_PrimaryBlitter.Restore(FindDisplayState());
  if (SUCCEEDED(result)) return true;
  SetDirectDrawThreadError(result);
  LogFormat(LOGCODE_SUBSYSTEM, "%s: %s\n", LocalText("DirectDrawError.Caption", "DirectDraw error").c_str(),
            GetDirectDrawErrorText(static_cast<DWORD>(result)).c_str());
  return false;
}

// Empty slots are skipped, and a failing window does not keep the later ones from being restored.
bool CUserInterfaceDisplay::RestoreMainWindows() {
  bool restored = true;
  for (CWindow* window : m_Windows.GetWindows())
    if (window && !window->RestoreSurfaces()) restored = false;
  return restored;
}

// Every system that draws with its own surfaces restores them; each is
// asked even when one before failed.
bool CUserInterfaceDisplay::RestoreSystemSurfaces() {
  bool restored = m_Systems.enumeration.RestoreSurfaces();
  if (!m_Systems.visualizers.RestoreSurfaces()) restored = false;
  if (!m_Systems.players.RestorePlayerSurfaces()) restored = false;
  if (!m_Systems.filters.RestoreSurfaces()) restored = false;
  if (!m_Systems.identifiers.RestoreSurfaces()) restored = false;
  if (!m_Systems.controlWindows.RestoreSurfaces()) restored = false;
  return restored;
}

void CUserInterfaceDisplay::RequestRestoreSurfaces() {
  PostMessageA(m_MessageWindow.GetWindowHandle(), CUserInterface::kRestoreSurfacesMessage, 0, 0);
}

bool CUserInterfaceDisplay::RestoreSurfaces() {
  if (m_Restoring || m_Skins.IsChangingSkin()) {
    // Runs again once this restoration is over.
    RequestRestoreSurfaces();
    // True here means only that the work was put off; m_SurfacesLost keeps its value until the
    // posted run.
    return true;
  }
  m_Restoring = true;
  // This run covers the requests already queued. Those posted from here on stay in the queue and
  // start another run.
  m_MessageWindow.DiscardMessages(CUserInterface::kRestoreSurfacesMessage);
  CDisplayLock::Enter();
  LogFormat(LOGCODE_INFO, "\n");
  LogTime(LOGCODE_INFO);
  LogText(LOGCODE_INFO, "CUserInterface.RestoringSurfacesHeader", " --------Restoring surfaces--------", "\n");
  const DWORD start = timeGetTime();

  bool restored = false;
  try {
    // Comes first because it can change m_UnsupportedDisplay, which the next line tests.
    InitDisplayModeData();
    if (!m_UnsupportedDisplay && RestorePrimarySurface() && RestorePrimaryBlitter()) {
      // The skin's surfaces are rebuilt from the skin loaded anew; that
      // takes the display lock where it needs it.
      CDisplayLock::Leave();
      bool skinBuilt = false;
      try {
        skinBuilt = m_Skins.InitSkin();
      } catch (CError*) {
        // The code after the outer handler leaves the lock once more, so it has to be held again
        // before the error travels on.
        CDisplayLock::Enter();
        throw;
      }
      CDisplayLock::Enter();
      if (skinBuilt) {
        restored = RestoreBackBuffer() && RestoreMainWindows();
        CDisplayLock::Leave();
        // The call stands on the left of && so that the systems are restored even when a main
        // window failed; the result is still false then.
        restored = RestoreSystemSurfaces() && restored;
        CDisplayLock::Enter();
      }
    }
  } catch (CError* error) {
    StoreThreadError(error);
    DisposeError(error);
  }
  m_SurfacesLost = !restored;

  LogTime(LOGCODE_INFO);
  if (restored) {
    // The unsigned difference survives a wrap of the timer: a start of 4294967290 and an end of 10
    // give 16 ms.
    const CStr text = ReplacePlaceholder(
        LocalText("CUserInterface.RestoreSurfacesDone", " --------all surfaces restored-------- (%MILLIS% ms)"),
        {"%MILLIS%", CStr::Format("%lu", static_cast<unsigned long>(timeGetTime() - start))});
    LogFormat(LOGCODE_INFO, "%s\n\n", text.c_str());
  } else {
    LogText(LOGCODE_INFO, "CUserInterface.RestoreSurfacesFailed", " --------RESTORING SURFACES FAILED--------", "\n\n");
  }
  CDisplayLock::Leave();
  m_Restoring = false;
  return restored;
}
