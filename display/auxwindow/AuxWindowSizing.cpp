// Resizing an aux window by its border: the cursor shows the direction
// near the outline, a press there starts an outline that follows the
// mouse, and the release (or the mouse going to another window) applies it.
#include "display/auxwindow/AuxWindow.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"

namespace {

// A corner answers to two of these four tests: kTopLeft moves both the left and the top side.
bool MovesLeft(int edge) { return edge == CAuxWindow::kLeft || edge == CAuxWindow::kTopLeft || edge == CAuxWindow::kBottomLeft; }
bool MovesRight(int edge) {
  return edge == CAuxWindow::kRight || edge == CAuxWindow::kTopRight || edge == CAuxWindow::kBottomRight;
}
bool MovesTop(int edge) { return edge == CAuxWindow::kTop || edge == CAuxWindow::kTopLeft || edge == CAuxWindow::kTopRight; }
bool MovesBottom(int edge) {
  return edge == CAuxWindow::kBottom || edge == CAuxWindow::kBottomLeft || edge == CAuxWindow::kBottomRight;
}

}  // namespace

int CAuxWindow::GetCursorAt(int x, int y) {
  int edge = 0;
  if (!m_Resizable || !HitTestBorder(x, y, edge)) return kArrowCursor;
  switch (edge) {
    case kLeft:
    case kRight: return kSizeWECursor;
    case kTop:
    case kBottom: return kSizeNSCursor;
    case kTopLeft:
    case kBottomRight: return kSizeNWSECursor;
    // Leaves the top right and bottom left corners, which share one diagonal.
    default: return kSizeNESWCursor;
  }
}

void CAuxWindow::SetCursorKind(int kind) {
  if (kind != m_CursorKind) {
    // The order must match the cursor kind constants, which serve as indices.
    static const LPCSTR kCursors[] = {IDC_ARROW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW};
    m_Cursor = LoadCursorA(nullptr, kind >= 1 && kind <= 4 ? kCursors[kind] : IDC_ARROW);
    // Stored even when loading failed, so the load is not repeated on every mouse move but only
    // when the kind changes.
    m_CursorKind = kind;
  }
  if (m_Cursor)
    SetCursor(m_Cursor);
  else
    SetThreadError(1, 0, LocalText("GDIError.LoadCursor", "Error loading cursor.").c_str());
}

void CAuxWindow::UpdateCursor(int x, int y) {
  SetCursorKind(GetCursorAt(x, y));
  if (!m_Cursor) LogThreadError(LOG_CATEGORY_WARNING, nullptr);
}

void CAuxWindow::OnMouseMove(int x, int y) {
  if (m_Sizing) {
    // The outline is kept in screen coordinates, while mouse positions arrive relative to the
    // client area.
    POINT screen{x, y};
    ClientToScreen(GetWindowHandle(), &screen);
    TrackSizing(screen.x, screen.y);
  } else {
    CWindow::OnMouseMove(x, y);
  }
  UpdateCursor(x, y);
}

void CAuxWindow::OnMouseButtonDown(int button, int x, int y) {
  // Any further button press is swallowed while an outline is being dragged.
  if (m_Sizing) return;
  if (button == 0) {
    int edge = 0;
    // A press that starts sizing does not reach the base class, unlike the right button, which
    // goes on to it after the help menu.
    if (m_Resizable && HitTestBorder(x, y, edge)) {
      BeginSizing(edge);
      return;
    }
  } else if (button == 1) {
    const int topic = GetHelpTopicAt(x, y);
    if (topic != -1) {
      POINT screen{x, y};
      ClientToScreen(GetWindowHandle(), &screen);
      ShowHelpMenu(topic, screen.x, screen.y);
    }
  }
  CWindow::OnMouseButtonDown(button, x, y);
}

void CAuxWindow::OnMouseButtonUp(int button, int x, int y) {
  if (button == 0 && m_Sizing)
    EndSizing();
  else
    CWindow::OnMouseButtonUp(button, x, y);
}

// Losing the capture to another window applies the size reached so far and does not discard it;
// CancelSizing is the way to discard.
void CAuxWindow::OnCaptureChanged(HWND newCapture) {
  if (m_Sizing && newCapture != GetWindowHandle())
    EndSizing();
  else
    CWindow::OnCaptureChanged(newCapture);
}

// Ends a running move first, so one drag cannot both move and size the window. If the outline
// cannot be shown, sizing is called off and the window keeps its size.
void CAuxWindow::BeginSizing(int edge) {
  EndMove(true);
  m_SizingEdge = edge;
  m_Sizing = true;
  m_SizingRect = GetRect();
  SetCapture(GetWindowHandle());
  try {
    m_SizingOutline.Create(m_SizingRect, GetHost().GetOwnerWindow());
    m_SizingOutline.Show();
  } catch (CError* error) {
    StoreThreadError(error);
    LogThreadError(LOG_CATEGORY_WARNING,
                   LocalText("CAuxWindow.ShowResizeRect", "Unable to show resize rectangle.").c_str());
    DisposeError(error);
    // Cleared first: releasing the capture reports back to this window.
    m_Sizing = false;
    ReleaseCapture();
  }
}

// Puts the dragged sides at the mouse position, two of them for a corner, and then corrects the
// result to an allowed size before showing it.
void CAuxWindow::TrackSizing(int screenX, int screenY) {
  if (MovesLeft(m_SizingEdge)) m_SizingRect.left = screenX;
  if (MovesRight(m_SizingEdge)) m_SizingRect.right = screenX;
  if (MovesTop(m_SizingEdge)) m_SizingRect.top = screenY;
  if (MovesBottom(m_SizingEdge)) m_SizingRect.bottom = screenY;
  ConstrainSizingRect();
  m_SizingOutline.SetRect(m_SizingRect);
}

// Dragging the left side to 450 with the right at 500 gives a width of 50. If the minimum is 100,
// the left side goes back to 400 and the right one stays.
void CAuxWindow::ConstrainSizingRect() {
  int width = m_SizingRect.right - m_SizingRect.left;
  int height = m_SizingRect.bottom - m_SizingRect.top;
  if (!AdjustSize(width, height)) return;
  // The dragged sides give way; the opposite ones stay.
  if (MovesLeft(m_SizingEdge))
    m_SizingRect.left = m_SizingRect.right - width;
  else
    m_SizingRect.right = m_SizingRect.left + width;
  if (MovesTop(m_SizingEdge))
    m_SizingRect.top = m_SizingRect.bottom - height;
  else
    m_SizingRect.bottom = m_SizingRect.top + height;
}

void CAuxWindow::EndSizing() {
  if (!m_Sizing) return;
  // Cleared before the capture goes, whose report would end it again.
  m_Sizing = false;
  ReleaseCapture();
  m_SizingOutline.Destroy();
  // The new rectangle must be set before the region is built, because CreateWindowRegion reads the
  // window's current size.
  SetRect(m_SizingRect);
  CreateWindowRegion();
}

// Ends the drag as EndSizing does but drops the rectangle, so the window keeps its old size. The
// result tells whether there was a drag to cancel.
bool CAuxWindow::CancelSizing() {
  if (!m_Sizing) return false;
  m_Sizing = false;
  ReleaseCapture();
  m_SizingOutline.Destroy();
  return true;
}
