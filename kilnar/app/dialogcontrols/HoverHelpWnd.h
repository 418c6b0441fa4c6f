// A pop-up that shows a help text while the mouse rests on a control (its
// target) and the focus is in the target's dialog, optionally only while
// a mouse button is held. Its owner starts timer 1 on it; each tick looks
// at the pointer. Placed over, below or above the target. User-interface
// thread only.
#pragma once

#include <string>

#include "platform/mfc/Window.h"

class HoverHelpWnd : public CWnd {
 public:
  static constexpr UINT_PTR kWatchTimer = 1;

  // Makes the (hidden) pop-up for the target; false when it cannot be made.
  BOOL Create(CWnd* target, const std::string& text, const RECT& textRect, int placement);
  // Shows the pop-up at its place by the target (hidden with an empty text).
  void Show();
  void Hide() { ShowWindow(SW_HIDE); }

  CWnd* m_target = nullptr;
  std::string m_text;
  RECT m_rect{};
  int m_placement = 0;  // 0 over the target's client origin, 1 below it, 2 above it
  COLORREF m_textColour = 0;
  HBRUSH m_background = nullptr;
  bool m_ownColours = false;
  bool m_needButton = false;
  bool m_leftButton = true;

 protected:
  void OnTimer(UINT_PTR id);
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};
