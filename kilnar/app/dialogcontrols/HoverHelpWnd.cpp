/*
 * Polls the pointer on a timer and shows or hides a small pop-up with help text beside its target
 * control. Create stores the target, text and placement, OnTimer decides whether the pop-up
 * belongs on the screen, Show places it and OnPaint draws it. The target is kept as a plain
 * pointer, so it must outlive the ticks.
 */
#include "kilnar/app/dialogcontrols/HoverHelpWnd.h"

BEGIN_MESSAGE_MAP(HoverHelpWnd, CWnd)
  ON_WM_TIMER()
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL HoverHelpWnd::Create(CWnd* target, const std::string& text, const RECT& textRect, int placement) {
  m_target = target;
  m_text = text;
  m_rect = textRect;
  m_placement = placement;
  const RECT frame{0, 0, textRect.right - textRect.left, textRect.bottom - textRect.top};
  // The pop-up must not be activated when it appears: if it took the focus from the dialog, the
  // focus test in OnTimer would fail.
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, nullptr, "", WS_POPUP, frame, nullptr, 0);
}

void HoverHelpWnd::OnTimer(UINT_PTR id) {
  if (id != kWatchTimer || !m_target || !m_target->m_hWnd) {
    DefWindowProc(WM_TIMER, id, 0);
    return;
  }
  HWND focus = ::GetFocus();
  HWND focusParent = focus ? ::GetParent(focus) : nullptr;
  const int button = m_leftButton ? VK_LBUTTON : VK_RBUTTON;
  const bool buttonHolds = !m_needButton || (::GetAsyncKeyState(button) & 0x8000) != 0;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  RECT targetRect{};
  m_target->GetWindowRect(&targetRect);
  const bool over = cursor.x >= targetRect.left && cursor.x <= targetRect.right && cursor.y >= targetRect.top &&
                    cursor.y <= targetRect.bottom;
  if (over && buttonHolds) {
    const bool focusInDialog = focusParent == ::GetParent(m_target->m_hWnd);
    // Show runs only on the change to visible, so a resting pointer does not redraw the pop-up at
    // each tick.
    if (!IsWindowVisible() && focusInDialog) Show();
    else if (IsWindowVisible() && !focusInDialog) Hide();
    return;
  }
  if (IsWindowVisible()) Hide();
}

void HoverHelpWnd::Show() {
  if (m_text.empty()) {
    Hide();
    return;
  }
  RECT client{};
  m_target->GetClientRect(&client);
  const int width = m_rect.right - m_rect.left;
  const int height = m_rect.bottom - m_rect.top;
  POINT place{0, 0};
  // The offsets are in client coordinates until ClientToScreen: with a client 30 high and a text
  // 20 high, y is 30 for placement 1 and -20 for 2.
  if (m_placement == 1) place.y += client.bottom;
  if (m_placement == 2) place.y -= height;
  m_target->ClientToScreen(&place);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, place.x, place.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  ::UpdateWindow(m_hWnd);
}

void HoverHelpWnd::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  if (!dc) return;
  HGDIOBJ font = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  if (m_ownColours) {
    if (m_background) ::FillRect(dc, &m_rect, m_background);
    ::SetTextColor(dc, m_textColour);
  }
  RECT text = m_rect;
  ::DrawTextA(dc, m_text.c_str(), -1, &text, DT_LEFT | DT_TOP | DT_NOPREFIX);
  ::SelectObject(dc, font);
  ::EndPaint(m_hWnd, &paint);
}
