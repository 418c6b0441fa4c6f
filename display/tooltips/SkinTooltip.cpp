/*
 * Decides when a tip appears from two inputs. Mouse messages record the last position and time and
 * whether a hover is pending; Poll compares these with the real cursor and shows the tip once the
 * delay has passed without movement. Hiding also drops the pending hover, so a tip that went needs
 * a new mouse move to return. Text and colour changes made while it is shown place and repaint it
 * at once. The window procedure finds its object through the window's user data.
 */
#include "display/tooltips/SkinTooltip.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "display/WindowClassOnce.h"
#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CSkinTooltip, CTypedObject)

namespace {

std::atomic<bool> theTooltipClassRegistered{false};

// Skin colour set entries of the tooltip.
constexpr int kTooltipBackgroundColor = 27;
constexpr int kTooltipTextColor = 28;
// A COLORREF has blue in the high byte, so this is full red and green with slightly less blue: a
// pale yellow.
constexpr COLORREF kPlainBackground = 0xE7FFFF;

// Mouse messages carry two signed 16-bit values.
int TooltipMouseX(LPARAM lParam) { return static_cast<SHORT>(LOWORD(lParam)); }
// Without the cast to SHORT, a position of -5, as can arrive from a captured mouse, would read as
// 65531.
int TooltipMouseY(LPARAM lParam) { return static_cast<SHORT>(HIWORD(lParam)); }

// The right and bottom edges lie outside, so adjoining rectangles share no point and an empty one
// contains none.
bool InsideRect(const RECT& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

bool CSkinTooltip::Create(CWindowHost& host, HWND owner, const RECT* toolRect, const char* text, HWND parent,
                          int delay) {
  // Resets the flags and clears the excluded rectangles too, so AddRect has to be called after
  // Create.
  Destroy();
  m_Host = &host;
  RegisterWindowClassOnce(theTooltipClassRegistered, kClassName, &TooltipProc);
  // The size of 10 by 10 is provisional: Show calls Place, which measures the text, before the
  // window becomes visible.
  m_Window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "Tooltip", WS_POPUP, 0, 0, 10, 10, parent,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!m_Window) {
    SetThreadError(1, 0, LocalText("CSkinTooltip.ErrorCreateWindow", "Error creating tooltip window.").c_str());
    return false;
  }
  // Set after creation, so messages sent during CreateWindowExA find a null pointer, which
  // TooltipProc allows for.
  SetWindowLongPtrA(m_Window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_Owner = owner;
  m_Font = host.GetControlFont();
  SetToolRect(toolRect);
  SetText(text);
  m_Delay = delay;
  UpdateColors();
  return true;
}

void CSkinTooltip::Destroy() {
  if (m_Window) {
    // Cleared first, so messages sent while the window is being destroyed no longer reach this
    // object.
    SetWindowLongPtrA(m_Window, GWL_USERDATA, 0);
    DestroyWindow(m_Window);
  }
  m_Window = nullptr;
  m_Shown = false;
  m_WholeWindow = true;
  m_HoverPending = false;
  m_Enabled = true;
  m_Excluded.clear();
}

void CSkinTooltip::SetText(const char* text) {
  const char* newText = text ? text : "";
  if (std::strcmp(newText, m_Text.c_str()) == 0) return;
  m_Text = newText;
  if (!m_Shown) return;
  Place();
  // No erase is asked for, because PaintWindow fills the whole client area itself.
  InvalidateRect(m_Window, nullptr, FALSE);
}

void CSkinTooltip::SetToolRect(const RECT* rect) {
  if (rect) {
    m_ToolRect = *rect;
    m_WholeWindow = false;
  } else {
    if (m_WholeWindow) return;
    m_WholeWindow = true;
  }
  // The new area is tested against the last recorded mouse position, so a tip that no longer
  // belongs goes without waiting for a move.
  if (m_Shown && !IsInTool(m_LastX, m_LastY)) Hide();
}

void CSkinTooltip::AddRect(const RECT& rect) { m_Excluded.push_back(rect); }

void CSkinTooltip::SetEnabled(bool enabled) {
  if (enabled == m_Enabled) return;
  m_Enabled = enabled;
  if (!enabled && m_Shown) Hide();
}

void CSkinTooltip::UpdateColors() {
  if (!m_Host) return;  // Create takes them
  CWindowHost& host = *m_Host;
  {
    // The scope covers just the reads from host and skin; placing and repainting follow after the
    // lock is released.
    DisplayLockScope lock;
    m_BackgroundBrush = host.GetTooltipBackgroundBrush();
    m_BorderBrush = host.GetTooltipBorderBrush();
    const CDDSkin& skin = host.GetDDSkin();
    if (skin.IsLoaded()) {
      m_TextColor = skin.GetColorSet().GetSourceColor(kTooltipTextColor);
      m_BackgroundColor = skin.GetColorSet().GetSourceColor(kTooltipBackgroundColor);
    } else {
      m_TextColor = 0;
      m_BackgroundColor = kPlainBackground;
    }
  }
  if (!m_Shown) return;
  Place();
  InvalidateRect(m_Window, nullptr, FALSE);
}

bool CSkinTooltip::IsInTool(int x, int y) const {
  if (!m_WholeWindow && !InsideRect(m_ToolRect, x, y)) return false;
  // The whole window ends at its edges: a point outside is in no tool.
  RECT client{};
  // Without an owner, or when its client area cannot be read, this test is passed and the excluded
  // rectangles alone decide.
  if (m_WholeWindow && m_Owner && GetClientRect(m_Owner, &client) && !InsideRect(client, x, y)) return false;
  return std::none_of(m_Excluded.begin(), m_Excluded.end(), [&](const RECT& rect) { return InsideRect(rect, x, y); });
}

// A tip is the owner's while the user can reach the owner there: it shows,
// takes input and is the window under the cursor (not covered by another).
bool CSkinTooltip::OwnerUnderCursor() const {
  if (!m_Owner || !IsWindowVisible(m_Owner) || !IsWindowEnabled(m_Owner)) return false;
  POINT cursor{};
  GetCursorPos(&cursor);
  const HWND under = WindowFromPoint(cursor);
  // A child control of the owner counts as the owner, so tips also work over the controls inside
  // it.
  return under == m_Owner || IsChild(m_Owner, under);
}

void CSkinTooltip::Dismiss() {
  if (m_Shown) Hide();
  m_HoverPending = false;
}

void CSkinTooltip::OnMouseMessage(UINT message, WPARAM, LPARAM lParam) {
  // Another forwarded message, such as a button press, hides a shown tip, and its position is not
  // recorded.
  if (message != WM_MOUSEMOVE) {
    if (m_Shown) Hide();
    return;
  }
  const int x = TooltipMouseX(lParam);
  const int y = TooltipMouseY(lParam);
  m_HoverPending = IsInTool(x, y);
  if (!m_HoverPending && m_Shown) Hide();
  m_LastX = x;
  m_LastY = y;
  // Restarts the delay with each move, inside the tool or not.
  m_LastTime = timeGetTime();
}

void CSkinTooltip::Poll() {
  if (!m_Enabled || !m_Window) return;
  // A tooltip neither shown nor waiting for a hover leaves the cursor alone.
  if (!m_Shown && !m_HoverPending) return;
  const POINT cursor = CursorInOwner();
  if (m_Shown) {
    // Asks for the real cursor, since the owner gets no mouse move once the cursor has passed to
    // another window.
    if (!IsInTool(cursor.x, cursor.y) || !OwnerUnderCursor()) Hide();
    return;
  }
  // The pending hover is kept here, so the tip can still appear when the obstacle is gone and the
  // cursor has not moved.
  if ((m_Host && m_Host->IsFullScreenActiveOrLeaving()) || !OwnerUnderCursor()) return;
  // With a last time of 0xFFFFFF00 and a present time of 0x100, the difference is 0x200, or 512
  // ms, which passes a delay of 500. A negative delay counts as 0, since the cast would make it
  // huge.
  const DWORD now = timeGetTime();
  // Unsigned difference: the clock may wrap.
  if (now - m_LastTime < static_cast<DWORD>(std::max(0, m_Delay))) return;
  if (cursor.x == m_LastX && cursor.y == m_LastY) {
    Show();
    return;
  }
  // The cursor moved without a message reaching OnMouseMessage, so the hover is dropped and Poll
  // stays idle until the next move inside the tool.
  m_HoverPending = false;
  m_LastX = cursor.x;
  m_LastY = cursor.y;
  m_LastTime = now;
}

POINT CSkinTooltip::CursorInOwner() const {
  POINT cursor{};
  GetCursorPos(&cursor);
  if (m_Owner) ScreenToClient(m_Owner, &cursor);
  return cursor;
}

void CSkinTooltip::Show() {
  // Placed while still hidden, so the tip does not flash at its former position or size.
  // SW_SHOWNOACTIVATE then leaves the activation where it was.
  Place();
  ShowWindow(m_Window, SW_SHOWNOACTIVATE);
  m_Shown = true;
}

void CSkinTooltip::Hide() {
  if (m_Window) ShowWindow(m_Window, SW_HIDE);
  m_Shown = false;
  m_HoverPending = false;
}

void CSkinTooltip::Place() {
  // Stands in when no device context is available or the text cannot be measured.
  SIZE text{100, 20};
  if (HDC dc = GetDC(m_Window)) {
    HGDIOBJ previous = m_Font ? SelectObject(dc, m_Font) : nullptr;
    SIZE measured{};
    if (GetTextExtentPoint32A(dc, m_Text.c_str(), static_cast<int>(m_Text.GetLength()), &measured)) text = measured;
    if (previous) SelectObject(dc, previous);
    ReleaseDC(m_Window, dc);
  }
  RECT work{};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
    work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  POINT cursor{};
  GetCursorPos(&cursor);
  // Leaves 3 pixels at either side and 2 above and below, matching the text origin (3, 2) in
  // PaintWindow. A text of 100 x 20 makes a window of 106 x 24.
  const int width = text.cx + 6;
  const int height = text.cy + 4;
  int x = cursor.x;
  // With a right edge of 1920, a width of 106 and the cursor at 1900, the tip moves left to 1814.
  if (x + width > work.right) x = work.right - width;
  int y = cursor.y + GetSystemMetrics(SM_CYCURSOR);
  // A tip that would pass the bottom goes above the cursor. For a text height of 20 it starts 34
  // pixels higher and is 24 tall, which leaves a gap of 10.
  if (y + text.cy + 4 > work.bottom) y = cursor.y - text.cy - 14;
  SetWindowPos(m_Window, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
}

void CSkinTooltip::PaintWindow(HDC dc) {
  RECT client{};
  GetClientRect(m_Window, &client);
  if (m_BackgroundBrush) FillRect(dc, &client, m_BackgroundBrush);
  if (m_BorderBrush) FrameRect(dc, &client, m_BorderBrush);
  const COLORREF previousText = SetTextColor(dc, m_TextColor);
  // TextOutA fills behind the characters in the default opaque mode, so this colour has to agree
  // with the background brush.
  const COLORREF previousBack = SetBkColor(dc, m_BackgroundColor);
  HGDIOBJ previousFont = m_Font ? SelectObject(dc, m_Font) : nullptr;
  TextOutA(dc, 3, 2, m_Text.c_str(), static_cast<int>(m_Text.GetLength()));
  if (previousFont) SelectObject(dc, previousFont);
  SetBkColor(dc, previousBack);
  SetTextColor(dc, previousText);
}

LRESULT CALLBACK CSkinTooltip::TooltipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CSkinTooltip*>(GetWindowLongPtrA(window, GWL_USERDATA));
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      if (self && dc) self->PaintWindow(dc);
      // Runs even when there is no object to paint, because an area left invalid would bring
      // WM_PAINT again and again.
      EndPaint(window, &paint);
      return 0;
    }
    // Reports the background as erased, which avoids flicker before PaintWindow fills it.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE:
      // A tip that comes under the mouse gets out of the way of the window beneath it.
      if (self) self->Hide();
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}
