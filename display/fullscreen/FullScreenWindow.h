// CFullScreenWindow: the black, topmost pop-up that covers the screen in
// full-screen mode. A plug-in window laid over it may hand the window its
// keys and button presses: it posts activity on, input and activity off,
// each stamped with a sequence number, and the window acts only on those of
// the current number, so input posted before the activity was cleared is
// dropped.
//
// Threading: made, shown and hidden on the user-interface thread, whose
// procedure reads the activity and the number under the window's lock; the
// posting calls may come from any thread.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/TypedObject.h"

class CFullScreenLink;

class CFullScreenWindow : public CTypedObject {
  TWL_DECLARE_CLASS(CFullScreenWindow)
 public:
  static constexpr UINT kActivityOnMessage = 1124;
  static constexpr UINT kActivityOffMessage = 1125;
  static constexpr UINT kKeyDownMessage = 1126;
  static constexpr UINT kKeyUpMessage = 1127;
  static constexpr UINT kButtonMessage = 1128;

  CFullScreenWindow() = default;
  CFullScreenWindow(const CFullScreenWindow&) = delete;
  CFullScreenWindow& operator=(const CFullScreenWindow&) = delete;
  ~CFullScreenWindow() override { Destroy(); }

  // Not owned; null: the plain link.
  void SetLink(CFullScreenLink* link);
  // Makes the hidden window, owned by `owner`. Throws a CError when the
  // class, its icon or the window cannot be had.
  void Create(HWND owner);
  // Destroys the window and clears the activity.
  void Destroy();
  HWND GetWindowHandle() const { return m_Window; }

  // Shows the window over the whole screen, activated and topmost, and
  // switches the full-screen keys on; only stores the erase flag when it
  // already shows.
  void Show(bool eraseBackground);
  void Hide();
  bool IsVisible() const;

  void PostActivityOn();
  // Key down and up (also system keys) and the three buttons' presses;
  // other messages are ignored.
  void ForwardInput(UINT message, WPARAM wParam, LPARAM lParam);
  void PostActivityOff();
  // Makes every message posted so far stale and ends the activity.
  void ClearActivity();
  bool IsActivityOn();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
  void OnPaint();
  bool IsCurrent(WORD sequence);
  void PostStamped(UINT message);
  CFullScreenLink& Link();

  HWND m_Window = nullptr;
  bool m_Activity = false;
  uint16_t m_Sequence = 0;
  CriticalSection m_Lock;
  bool m_EraseBackground = true;
  CFullScreenLink* m_Link = nullptr;
};
