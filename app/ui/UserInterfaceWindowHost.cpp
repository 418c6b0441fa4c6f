/*
 * Answers what the display layer's windows ask by passing each call on to the part that holds the
 * answer: the display, the main window set, the modal windows, the mode requests or the
 * subsystems. The control font is the one thing made and kept here, so GetControlFont gives null
 * before CreateControlFont and after DestroyControlFont. A window that uses the font must
 * therefore be gone before it is deleted, an order the user interface's Exit keeps.
 */
#include "app/ui/UserInterfaceWindowHost.h"

#include "app/core/MessageLoop.h"
#include "app/core/System.h"
#include "app/ui/MainWindowRequests.h"
#include "app/ui/MainWindowSet.h"
#include "app/ui/ModalWindows.h"
#include "app/ui/UserInterfaceDisplay.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/hostapi/HostEnvironment.h"

void CUserInterfaceWindowHost::CreateControlFont() {
  // A positive height asks for a cell 14 units high, and width 0 leaves the width to the font
  // mapper. The handle is overwritten here, so DestroyControlFont has to come between two calls.
  m_ControlFont = CreateFontA(14, 0, 0, 0, 400, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_STROKE_PRECIS,
                              CLIP_STROKE_PRECIS, DRAFT_QUALITY, 0x21, "MS Sans Serif");
  // GDI substitutes a near match for a missing typeface, so null means that the font object itself
  // could not be made.
  if (!m_ControlFont)
    ThrowError<CError>(LocalText("GDIError.Caption", "GDI error"),
                       LocalText("GDIError.CreateFont", "Error creating font."));
}

void CUserInterfaceWindowHost::DestroyControlFont() noexcept {
  // Exit also runs after a start that failed before the font was made, hence the test.
  if (m_ControlFont) DeleteObject(m_ControlFont);
  m_ControlFont = nullptr;
}

CDDSkin& CUserInterfaceWindowHost::GetDDSkin() { return m_Display.GetDDSkin(); }

int CUserInterfaceWindowHost::GetMode() { return m_Requests.GetMode(); }

CAuxWindowManager& CUserInterfaceWindowHost::GetAuxWindowManager() { return m_Modal.GetAuxWindowManager(); }

HBRUSH CUserInterfaceWindowHost::GetBrush(int index) { return m_Modal.GetBrush(index); }

HBRUSH CUserInterfaceWindowHost::GetTooltipBackgroundBrush() { return m_Modal.GetTooltipBackgroundBrush(); }

HBRUSH CUserInterfaceWindowHost::GetTooltipBorderBrush() { return m_Modal.GetTooltipBorderBrush(); }

HFONT CUserInterfaceWindowHost::GetControlFont() { return m_ControlFont; }

HIMAGELIST CUserInterfaceWindowHost::GetSmallIconList() { return m_Systems.system.GetIconManager().GetImageList(); }

// A full-screen mode still being left counts as full screen here: only the inactive state gives
// false.
bool CUserInterfaceWindowHost::IsFullScreenActiveOrLeaving() { return !m_Requests.IsFullScreenInactive(); }

int CUserInterfaceWindowHost::BeginModal(CAuxWindow* window) { return m_Modal.BeginModal(window); }

bool CUserInterfaceWindowHost::EndModal(CAuxWindow* window) { return m_Modal.EndModal(window); }

// The :: reaches the free function; the bare name would find this method, which takes no
// arguments.
BOOL CUserInterfaceWindowHost::PumpMessage() { return ::PumpMessage(&m_Loop, &m_Systems.system); }

HWND CUserInterfaceWindowHost::GetOwnerWindow() { return m_Systems.windowOwner.GetOwnerWindow(); }

std::vector<std::string> CUserInterfaceWindowHost::GetMainWindowNames() { return m_Windows.GetMainWindowNames(); }

CDisplayState* CUserInterfaceWindowHost::FindDisplayState() { return m_Display.FindDisplayState(); }

CDisplaySurfaces* CUserInterfaceWindowHost::FindDisplaySurfaces() { return m_Display.FindDisplaySurfaces(); }
