// The class library's window: a C++ object bound to a window of the
// layer. Messages reach it through its class's message map
// (MessageMap.h), then the default handling. The wrappers of a dialog's
// controls (GetDlgItem) live as long as the window that handed them out.
// A window object belongs to the thread of its window.
#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "platform/mfc/MessageMap.h"
#include "platform/mfc/String.h"
#include "platform/mfc/ToolTipPopup.h"

class CWnd {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  virtual ~CWnd();

  HWND GetSafeHwnd() const { return m_hWnd; }
  // The object of a window this library made or wrapped, or null.
  static CWnd* FromHandlePermanent(HWND window);
  // Binds the object to an existing window (the controls of a dialog).
  BOOL Attach(HWND window);
  HWND Detach();
  // Makes a window bound to the object whose messages go through it: of
  // the library's own class when `className` is null.
  BOOL CreateEx(DWORD exStyle, const char* className, const char* text, DWORD style, const RECT& rect, CWnd* parent,
                UINT id);
  // Binds an existing window and routes its messages through the object;
  // its own procedure becomes the default handling.
  BOOL SubclassWindow(HWND window);
  BOOL DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

  // The wrapper of the child with that id; null when there is none.
  CWnd* GetDlgItem(int id);
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
  void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
  void ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }
  CWnd* SetFocus();
  void SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
  void GetWindowText(CString& text) const;
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
  }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure) {
    return ::SetTimer(m_hWnd, id, elapse, procedure);
  }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  HICON SetIcon(HICON icon, BOOL big);
  HMENU GetSystemMenu(BOOL revert) const { return ::GetSystemMenu(m_hWnd, revert); }
  void CenterWindow();
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }

  // Moves data between the controls and the members (DoDataExchange):
  // into the members when `save` is set, else into the controls.
  BOOL UpdateData(BOOL save = TRUE);
  // While on, the window answers tooltips' questions for its controls
  // (WM_NOTIFY TTN_NEEDTEXTA and W by window handle), and its pop-up shows
  // the answer when the pointer rests on a control; off, neither.
  BOOL EnableToolTips(BOOL enable = TRUE);
  bool ToolTipsEnabled() const { return m_toolTips; }
  // The pop-up of the tooltips while they are on; null otherwise.
  const ToolTipPopup* GetToolTipPopup() const { return m_toolTipPopup.get(); }

  // Passes a message through the message map; the answer of the handler,
  // or of the default handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // True, with the answer, when an entry of the map handled the message.
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // A message a control sent its parent, handed back to the control's own
  // object: true, with the answer, when the control's map took it. The
  // colour questions arrive as WM_REFLECT_BASE + WM_CTLCOLOR.
  virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  HWND m_hWnd = nullptr;

  // The procedure of the windows this library makes or subclasses.
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  friend class CDataExchange;
  virtual void DoDataExchange(class CDataExchange* exchange) {}
  // Called when the window goes away; the object stays.
  virtual void PostNcDestroy() {}
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  void Bind(HWND window);
  void Unbind();
  // The control a colour question names answers it first when it is an
  // object of this library.
  bool ReflectToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  WNDPROC m_oldProcedure = nullptr;

 private:
  std::map<int, std::unique_ptr<CWnd>> m_items;
  bool m_toolTips = false;
  std::unique_ptr<ToolTipPopup> m_toolTipPopup;
};
