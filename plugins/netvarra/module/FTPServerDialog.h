// CFTPServerDialog: the "Server properties" window that edits one saved
// FTP server. It is a skinned aux window of the host holding five ordinary
// edit fields; its labels, the "Anonymous Login" check box and the "OK"
// and "Cancel" buttons are surface-drawn controls painted with the skin's
// fonts. A button tells the owner through the closed callback; what "OK"
// does with the entries is the owner's.
//
// Threading: the host's user-interface thread only (the host makes aux
// windows on no other).
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "display/controls/DDControlList.h"
#include "pluginhost/abi/PlugInAbi.h"
#include "plugins/netvarra/ftp/FTPLogin.h"

class CDDControl;
class CDDCheckBox;

class CFTPServerDialog {
 public:
  // True for "OK", false for "Cancel".
  using ClosedCallback = void (*)(bool ok);

  // Control ids.
  static constexpr int kNameId = 1;
  static constexpr int kAnonymousId = 2;
  static constexpr int kHostId = 3;
  static constexpr int kUserId = 4;
  static constexpr int kPasswordId = 5;
  static constexpr int kAliasId = 6;
  static constexpr int kOkId = 7;
  static constexpr int kCancelId = 8;
  static constexpr int kFirstLabelId = 100;

  CFTPServerDialog() = default;
  CFTPServerDialog(const CFTPServerDialog&) = delete;
  CFTPServerDialog& operator=(const CFTPServerDialog&) = delete;
  ~CFTPServerDialog() { Destroy(); }

  // Closes an open dialog first. False with the thread error set when the
  // window or a field cannot be made.
  bool Create(const CFTPLogin& login, ClosedCallback closed, PLUGIN_HANDLE caller);
  void Destroy();
  void DestroyControls();
  // Lays the dialog out anew from the skin's fonts and makes its drawn
  // controls; the check box keeps its state.
  void BuildControls();
  void Show();
  // On the owner's centre, or the screen's without an owner.
  void CenterOn(HWND owner);

  void GetValues(CFTPLogin& values) const;
  void GetOpenedLogin(CFTPLogin& login) const { login = m_OpenedLogin; }
  bool IsAnonymous() const;
  void FocusControl(int id);
  void UpdateAnonymousState();

  bool IsOpen() const { return m_Window != nullptr; }
  HWND GetWindowHandle() const { return m_Hwnd; }

 private:
  static LRESULT WindowProc(uintptr_t self, HOST_AUXWINDOW window, UINT message, WPARAM wParam, LPARAM lParam);
  static int OnControlNotification(int type, CDDControl* control, void* data);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  HWND Field(int id) const;
  bool CreateFields(const CFTPLogin& login);
  int MeasureFieldTextHeight() const;
  void SetTabOrder();

  HOST_AUXWINDOW m_Window = nullptr;
  HWND m_Hwnd = nullptr;
  // Name, host, user, password, alias.
  std::array<HWND, 5> m_Fields{};
  CDDControlList m_Controls;
  CDDCheckBox* m_Anonymous = nullptr;
  CFTPLogin m_OpenedLogin;
  ClosedCallback m_Closed = nullptr;
};

// Reads a field's whole text, however long.
std::string ReadFieldText(HWND field);
