/*
 * A repeating timer on a hidden pop-up drives the tooltips: a tick finds which child of the owner
 * lies under the pointer, and a change of child hides the tip and restarts the rest clock. When
 * the pointer has kept still long enough, the owner is asked for the text by a synchronous
 * WM_NOTIFY, and the pop-up is sized, placed and painted from a stored copy of the answer. The
 * tick and the button-press path share the current tool and a flag that it has had its turn, so
 * both must update the two together.
 */
#include "platform/mfc/ToolTipPopup.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kPopupClass[] = "TwlMfcToolTip";
constexpr int kMargin = 4;

// The static initialiser runs once per process, so a procedure passed by a later call is ignored.
void RegisterPopupClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSA popupClass{};
    popupClass.lpfnWndProc = procedure;
    popupClass.lpszClassName = kPopupClass;
    popupClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    return ::RegisterClassA(&popupClass) != 0;
  }();
  (void)registered;
}

// The text of a tip as the owner handed it: its own text, or the record's
// buffer, which need not end in a zero.
std::string TipText(const NMTTDISPINFOA& info) {
  if (info.lpszText && info.lpszText != info.szText) return info.lpszText;
  return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
}

// DT_CALCRECT draws nothing and only fits the rectangle to the text. The font and the prefix and
// alignment flags must match those in Paint, or the measured size will not suit what is drawn.
RECT TextExtent(const std::string& text) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ before = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  RECT extent{0, 0, 0, 0};
  ::DrawTextA(dc, text.c_str(), -1, &extent, DT_CALCRECT | DT_NOPREFIX | DT_LEFT);
  ::SelectObject(dc, before);
  ::DeleteDC(dc);
  return extent;
}

// The owner's visible child at the point, in the shape it has: a disabled
// control hands the pointer to its dialog, but its tip is wanted all the
// same.
HWND ChildAt(HWND owner, POINT pointer) {
  // The walk starts at the top of the z-order, so where children overlap the front one wins.
  for (HWND child = ::GetWindow(owner, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    RECT rect{};
    ::GetWindowRect(child, &rect);
    if (!::PtInRect(&rect, pointer)) continue;
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    // ERROR means that the child has no region, and then its whole rectangle counts. Regions use
    // window coordinates: pointer (110, 55) over a child at (100, 50) tests (10, 5).
    const bool shaped = ::GetWindowRgn(child, shape) != ERROR;
    const bool inside = !shaped || ::PtInRegion(shape, pointer.x - rect.left, pointer.y - rect.top);
    ::DeleteObject(shape);
    if (inside) return child;
  }
  return nullptr;
}

}  // namespace

ToolTipPopup::ToolTipPopup(HWND owner) : m_owner(owner) {
  RegisterPopupClass(&ToolTipPopup::Procedure);
  m_window = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, "", WS_POPUP, 0, 0,
                               0, 0, owner, nullptr, nullptr, nullptr);
  if (!m_window) return;
  ::SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetTimer(m_window, kWatchTimer, kWatchMilliseconds, nullptr);
}

ToolTipPopup::~ToolTipPopup() {
  // The back pointer is cleared before the window goes, so messages sent during destruction no
  // longer reach this object. The timer ends with the window.
  if (!m_window) return;
  ::SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
  ::DestroyWindow(m_window);
}

LRESULT CALLBACK ToolTipPopup::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* popup = reinterpret_cast<ToolTipPopup*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_TIMER:
      if (popup && wParam == kWatchTimer) popup->Watch();
      return 0;
    case WM_PAINT:
      if (popup) {
        popup->Paint();
        return 0;
      }
      break;
    // Paint fills the whole client area, so erasing first would only cause flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Lets WindowFromPoint look through the pop-up to the tool beneath it on the same thread.
    case WM_NCHITTEST: return HTTRANSPARENT;
    default: break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

HWND ToolTipPopup::ToolUnderPointer(POINT pointer) const {
  if (!::IsWindowVisible(m_owner)) return nullptr;
  HWND under = ::WindowFromPoint(pointer);
  if (under == m_owner) return ChildAt(m_owner, pointer);
  // Up to the child of the owner that holds it.
  while (under && under != m_owner) {
    // A window nested deeper climbs until it reaches the owner's direct child; a chain ending in
    // null lies outside the owner.
    HWND parent = ::GetParent(under);
    if (parent == m_owner) return under;
    under = parent;
  }
  return nullptr;
}

void ToolTipPopup::Watch() {
  POINT pointer{};
  ::GetCursorPos(&pointer);
  const DWORD now = ::GetTickCount();
  HWND tool = ToolUnderPointer(pointer);
  if (tool != m_tool) {
    Hide();
    m_tool = tool;
    m_done = false;
    m_restPoint = pointer;
    m_restSince = now;
    return;
  }
  // After its turn a tool is left alone, so moving within it neither hides a shown tip nor asks
  // again.
  if (!m_tool || m_done) return;
  if (IsShown()) return;
  if (pointer.x != m_restPoint.x || pointer.y != m_restPoint.y) {
    m_restPoint = pointer;
    m_restSince = now;
    return;
  }
  // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFF00 to 0x00000100 is
  // 0x200, or 512 ms, which passes the limit of 500.
  if (now - m_restSince >= kRestMilliseconds) Show(pointer);
}

std::string ToolTipPopup::AskText(HWND tool) const {
  // Zeroed, so an owner that does not answer leaves an empty text and no tip shows.
  NMTTDISPINFOA info{};
  info.hdr.hwndFrom = m_window;
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool);
  info.hdr.code = TTN_NEEDTEXTA;
  info.uFlags = TTF_IDISHWND;
  ::SendMessageA(m_owner, WM_NOTIFY, static_cast<WPARAM>(::GetDlgCtrlID(tool)), reinterpret_cast<LPARAM>(&info));
  return TipText(info);
}

void ToolTipPopup::Show(POINT pointer) {
  // The question is asked once for each rest on the control.
  m_done = true;
  m_text = AskText(m_tool);
  if (m_text.empty()) return;
  const RECT extent = TextExtent(m_text);
  const int width = extent.right - extent.left + 2 * kMargin;
  const int height = extent.bottom - extent.top + 2 * kMargin;
  // Kept on the screen: above the pointer when there is no room below.
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  // With a screen 1024 wide, x 1000 and width 100 give 924. A tip wider than the screen starts at
  // 0.
  const int x = std::max(0, std::min(static_cast<int>(pointer.x), screenWidth - width));
  int y = pointer.y + kBelowPointer;
  // With a screen 768 high, y 750 and height 21 would end at 791, so the tip moves up to 729.
  if (y + height > screenHeight) y = std::max(0, static_cast<int>(pointer.y) - height);
  ::SetWindowTextA(m_window, m_text.c_str());
  ::SetWindowPos(m_window, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::InvalidateRect(m_window, nullptr, TRUE);
  ::UpdateWindow(m_window);
}

void ToolTipPopup::Hide() {
  if (IsShown()) ::ShowWindow(m_window, SW_HIDE);
}

void ToolTipPopup::Pop() {
  Hide();
  // The press counts for the control under the pointer now: the watch may
  // not have seen the pointer arrive on it yet.
  POINT pointer{};
  ::GetCursorPos(&pointer);
  // Recording the tool here keeps the next tick from seeing a change and clearing the flag.
  m_tool = ToolUnderPointer(pointer);
  m_done = m_tool != nullptr;
}

void ToolTipPopup::Paint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_window, &paint);
  if (!dc) return;
  RECT client{};
  ::GetClientRect(m_window, &client);
  HBRUSH background = ::CreateSolidBrush(::GetSysColor(COLOR_INFOBK));
  ::FillRect(dc, &client, background);
  ::DeleteObject(background);
  HBRUSH border = ::CreateSolidBrush(::GetSysColor(COLOR_INFOTEXT));
  ::FrameRect(dc, &client, border);
  ::DeleteObject(border);
  HGDIOBJ font = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
  ::SetBkMode(dc, TRANSPARENT);
  // Takes off the margins that Show added, leaving the measured extent for the text.
  RECT text{client.left + kMargin, client.top + kMargin, client.right - kMargin, client.bottom - kMargin};
  ::DrawTextA(dc, m_text.c_str(), -1, &text, DT_NOPREFIX | DT_LEFT);
  ::SelectObject(dc, font);
  ::EndPaint(m_window, &paint);
}
