// The aux window's life: making it, ending it, showing and hiding it with
// its skin, painting its frame, and running it modally.
#include "display/auxwindow/AuxWindow.h"

#include <atomic>

#include "display/WindowClassOnce.h"
#include "display/auxwindow/AuxWindowManager.h"
#include "display/controls/DDButtons.h"
#include "display/directx/DirectDrawFailure.h"
#include "display/frames/FramePainting.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"

TWL_IMPLEMENT_CLASS(CAuxWindow, CWindow)

namespace {

// One flag for all aux windows, since they share one class name and window procedure.
std::atomic<bool> classRegistered{false};

}  // namespace

CAuxWindow::CAuxWindow(CWindowHost& host) : CWindow(host) {
  for (int index = 0; index < kColorCount; ++index) {
    m_TextColors[index] = RGB(255, 255, 255);
    m_BackColors[index] = RGB(0, 0, 0);
  }
}

CAuxWindow::~CAuxWindow() { CAuxWindow::Destroy(); }

void CAuxWindow::Create(const char* name, const char* caption, int x, int y, int width, int height, HWND parent,
                        CWindowOwner* owner, bool resizable) {
  if (!RegisterWindowClassOnce(classRegistered, kClassName, &CWindow::StaticWindowProc))
    ThrowError<CError>(LocalText("RegisterClassFailed.Caption", "Window error"),
                       LocalText("RegisterClassFailed.Text", "Unable to register window class"));
  CWindow::Create(name, caption, kClassName, WS_POPUP | WS_CLIPCHILDREN, WS_EX_ACCEPTFILES, x, y, width, height,
                  parent, owner);
  m_Resizable = resizable;
  m_Cursor = nullptr;
  m_CursorKind = -1;
  m_Sizing = false;
  m_ColorListBoxes = true;
  {
    CriticalSectionLock lock(m_ControlColorLock);
    m_ControlColors.InitHashTable(101);
  }
  // Done last, so that a Create that throws earlier leaves no entry in the manager's list.
  GetHost().GetAuxWindowManager().Add(this);
}

void CAuxWindow::Destroy() {
  GetHost().GetAuxWindowManager().Remove(this);
  ClearControlColors();
  CancelSizing();
  // The modal registration is cleared only after this call, because OnDestroy needs the flag to
  // tell the host that the modal window has ended.
  CWindow::Destroy();
  m_Resizable = false;
  m_SkinApplied = false;
  m_SkinToReapply = false;
  m_RegionPending = false;
  m_ModalRegistered = false;
  // A modal loop on the stack below ends with the result it has.
  if (m_ModalRunning) m_ModalEndRequested = true;
  DestroyHelpMenu();
}

void CAuxWindow::SetSize(int width, int height) {
  AdjustSize(width, height);
  CWindow::SetSize(width, height);
}

void CAuxWindow::SetRect(const RECT& rect) {
  RECT raised = rect;
  // The left and top edges stay and the far edges move: with a minimum width of 100, a rectangle
  // from 20 to 70 is extended to 120.
  if (raised.right - raised.left < m_MinWidth) raised.right = raised.left + m_MinWidth;
  if (raised.bottom - raised.top < m_MinHeight) raised.bottom = raised.top + m_MinHeight;
  CWindow::SetRect(raised);
}

// Phase 0 releases the old skin and notes whether it was in use; phase 1 applies the new one only
// to those windows. A window without a skin waits until it is shown.
void CAuxWindow::OnSkinChange(int phase) {
  if (phase == 0) {
    m_SkinToReapply = m_SkinApplied;
    if (m_SkinApplied) ReleaseSkin(0);
  } else if (phase == 1) {
    if (m_SkinToReapply) ApplySkin();
  }
}

void CAuxWindow::OnDestroy() {
  if (m_ModalRegistered) {
    // Cleared before the host is called, so a hide or destroy message arriving during that call
    // cannot end the modal state twice.
    m_ModalRegistered = false;
    GetHost().EndModal(this);
  }
  CWindow::OnDestroy();
}

void CAuxWindow::OnSize(int width, int height) {
  CWindow::OnSize(width, height);
  int adjustedWidth = width, adjustedHeight = height;
  // AdjustSize reports true only when it changed something, so a size that already fits is not set
  // again.
  if (AdjustSize(adjustedWidth, adjustedHeight)) SetSize(adjustedWidth, adjustedHeight);
  // The skin is built for one window size, so it is released and applied again after each change.
  ReleaseSkin(0);
  ApplySkin();
}

void CAuxWindow::OnMinimize(bool argument) {
  CWindow::OnMinimize(argument);
  ShowWindow(GetWindowHandle(), SW_HIDE);
}

void CAuxWindow::OnRestore() {
  CWindow::OnRestore();
  if (IsShown()) ShowWindow(GetWindowHandle(), SW_SHOW);
}

void CAuxWindow::OnShowWindow(bool show, LPARAM status) {
  if (show) {
    if (!m_SkinApplied) ApplySkin();
    // Sent before the window shows, so the skin above left its region for now.
    MakePendingRegion();
  } else {
    // A hidden window keeps no skin, and hiding also ends its modal registration, whichever way
    // the window was hidden.
    if (m_SkinApplied) ReleaseSkin(0);
    if (m_ModalRegistered) {
      m_ModalRegistered = false;
      GetHost().EndModal(this);
    }
  }
  CWindow::OnShowWindow(show, status);
}

LRESULT CAuxWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A window shown by its placement alone gets no WM_SHOWWINDOW.
  if (message == WM_WINDOWPOSCHANGED && m_RegionPending) {
    const auto* placement = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (placement && (placement->flags & SWP_SHOWWINDOW)) MakePendingRegion();
  }
  return CWindow::WindowProc(message, wParam, lParam);
}

void CAuxWindow::OnCommand(UINT notifyCode, UINT id, HWND control) {
  CWindow::OnCommand(notifyCode, id, control);
  // "What's this?" opens the introduction at its page; a menu's command
  // ends the menu.
  if (id >= kHelpCommandBase && id < kHelpCommandBase + static_cast<UINT>(GetIntro().GetPageCount()))
    ShowIntro(static_cast<int>(id - kHelpCommandBase));
  if (notifyCode == 0) DestroyHelpMenu();
}

bool CAuxWindow::BeginTile(IDirectDrawSurface2* backBuffer, int x, int y, const RECT& tile) {
  const HRESULT result = PaintAuxFrame(GetHost(), backBuffer, x, y, GetWidth(), GetHeight(), GetTitle().c_str(), &tile);
  if (FAILED(result)) {
    SetDirectDrawThreadError(result);
    return false;
  }
  return true;
}

bool CAuxWindow::DrawTile(IDirectDrawSurface2* backBuffer, int x, int y, const RECT& tile) {
  if (!CWindow::DrawTile(backBuffer, x, y, tile)) return false;
  // The child handles are copied under the colour lock and drawn after it is released, so the lock
  // is not held during drawing.
  std::vector<HWND> framed;
  {
    CriticalSectionLock lock(m_ControlColorLock);
    CDWORDMap::Position at = m_ControlColors.GetStartPosition();
    while (at) {
      DWORD key = 0, value = 0;
      m_ControlColors.GetNextAssoc(at, key, value);
      // The flags are in the upper 16 bits of the entry: 0x00010002 has kNoFrame set and is
      // skipped.
      if (!((value >> 16) & kNoFrame)) framed.push_back(reinterpret_cast<HWND>(static_cast<uintptr_t>(key)));
    }
  }
  const POINT origin{tile.left, tile.top};
  for (HWND child : framed)
    if (!DrawChildFrame(backBuffer, x, y, origin, child, false)) return false;
  return true;
}

// Shows and registers the window without pumping messages, so it returns at once. A second call
// while registered does nothing.
void CAuxWindow::OpenModal() {
  if (m_ModalRegistered) return;
  Show(true);
  GetHost().BeginModal(this);
  m_ModalRegistered = true;
}

int CAuxWindow::DoModal() {
  OpenModal();
  const int result = RunModalLoop();
  // When the hide reaches OnShowWindow, that also ends the registration OpenModal made with the
  // host.
  Show(false);
  return result;
}

int CAuxWindow::RunModalLoop() {
  // Both flags and the result start afresh, so an earlier run cannot affect this one; -1 remains
  // if the message loop ends without EndModal.
  m_ModalEndRequested = false;
  m_ModalRunning = true;
  m_ModalResult = -1;
  while (!m_ModalEndRequested && GetHost().PumpMessage() > 0) {
  }
  m_ModalRunning = false;
  m_ModalEndRequested = false;
  return m_ModalResult;
}

void CAuxWindow::EndModal(int result) {
  // The first result wins: later calls are ignored until the loop has returned, and so are calls
  // while no loop runs.
  if (!m_ModalRunning || m_ModalEndRequested) return;
  m_ModalEndRequested = true;
  m_ModalResult = result;
}

void CAuxWindow::SetButtonEnabled(int id, bool enabled) {
  auto* button = dynamic_cast<CDDButtonBase*>(GetControls().FindById(id));
  // The cast gives null for an unknown id and for a control that is not a button. A button already
  // in the requested state is not repainted.
  if (!button || (button->IsDisabled() == 0) == enabled) return;
  button->SetDisabled(enabled ? 0 : 1);
  const RECT rect = button->GetRect();
  InvalidateRect(&rect);
}
