// The pop-up that shows the tooltips of a window with tooltips on: when
// the pointer has rested on one of the window's controls for the delay,
// a small topmost window below the pointer shows the text the window
// gives for that control (WM_NOTIFY TTN_NEEDTEXTA, the tool named by its
// window). It hides when the pointer leaves the control or a mouse button
// goes down, and shows again for that control only after the pointer has
// been elsewhere. The pointer is watched on a timer of the pop-up's own.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <string>

class ToolTipPopup {
 public:
  static constexpr DWORD kRestMilliseconds = 500;
  static constexpr UINT kWatchMilliseconds = 100;
  static constexpr UINT_PTR kWatchTimer = 1;
  // Pixels between the pointer's hot spot and the pop-up's top.
  static constexpr int kBelowPointer = 20;

  // A hidden pop-up for the tools of `owner`; no window when it cannot be
  // made (then nothing ever shows).
  explicit ToolTipPopup(HWND owner);
  ToolTipPopup(const ToolTipPopup&) = delete;
  ToolTipPopup& operator=(const ToolTipPopup&) = delete;
  ~ToolTipPopup();

  HWND GetSafeHwnd() const { return m_window; }
  bool IsShown() const { return m_window && ::IsWindowVisible(m_window); }
  const std::string& GetText() const { return m_text; }
  // Hides the tip until the pointer moves to another control (a button
  // went down).
  void Pop();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Watch();
  // The owner's child that holds the window under the pointer; null when
  // the pointer is not over one of the owner's controls.
  HWND ToolUnderPointer(POINT pointer) const;
  // The owner's text for the tool; empty when it gives none.
  std::string AskText(HWND tool) const;
  void Show(POINT pointer);
  void Hide();
  void Paint();

  HWND m_owner = nullptr;
  HWND m_window = nullptr;
  HWND m_tool = nullptr;
  POINT m_restPoint{};
  DWORD m_restSince = 0;
  // No more tip for this tool until the pointer leaves it.
  bool m_done = false;
  std::string m_text;
};
