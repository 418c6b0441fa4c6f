// DisplayTimeDialog: the small skinned dialog in which the user sets the
// display time in whole seconds: a description, the prompt with a system
// edit control, OK and Cancel. It lives on the stack of the player's
// Configure for one modal run in a host aux window; Enter in the edit is
// OK, Escape is Cancel. A refused number is answered by a message box and
// the dialog stays open.
//
// The host's user-interface thread only (the host makes aux windows there
// alone).
#pragma once

#include <windows.h>

#include "display/controls/DDButtons.h"
#include "display/controls/DDControlList.h"
#include "display/controls/DDTextControls.h"
#include "pluginhost/abi/PlugInAbi.h"

namespace pictolan {

class DisplayTimeDialog {
 public:
  static constexpr int kDescriptionId = 1000;
  static constexpr int kPromptId = 1001;
  static constexpr int kOkId = 1003;
  static constexpr int kCancelId = 1004;
  static constexpr int kEditId = 444;
  // The edit's Enter or Escape, posted to the dialog.
  static constexpr UINT kEditKeyMessage = 0x857;

  DisplayTimeDialog(const HostApiTable& host, PLUGIN_HANDLE caller, HINSTANCE module);
  ~DisplayTimeDialog();
  DisplayTimeDialog(const DisplayTimeDialog&) = delete;
  DisplayTimeDialog& operator=(const DisplayTimeDialog&) = delete;

  // False with the thread error set when the window or its edit cannot be
  // made.
  bool Create();
  void Destroy();
  // The edit shows the whole seconds; the dialog keeps the milliseconds.
  void SetDisplayTime(DWORD milliseconds);
  DWORD GetDisplayTime() const { return m_DisplayTime; }
  void CenterOnOwner(HWND owner);
  // Shows the dialog and waits for its end; false when the host cannot
  // run it. `ok` tells how it ended.
  bool RunModal(bool& ok);

  HWND GetWindow() const { return m_Window; }
  HWND GetEdit() const { return m_Edit; }

 private:
  static LRESULT WindowProc(uintptr_t self, HOST_AUXWINDOW window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM w, LPARAM l);
  static int OnControlNotify(int type, CDDControl* control, void* data);

  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l, LRESULT byDefault);
  void Layout();
  void SetTabOrder();
  int MeasureEditHeight();
  void FocusEdit();
  void Validate();
  void Cancel();
  void OnEditKey(WPARAM key);
  bool DrawControls(const HostAuxTileRequest& request);
  bool HitsControl(int x, int y) const;

  const HostApiTable& m_Host;
  PLUGIN_HANDLE m_Caller;
  HINSTANCE m_Module;
  HOST_AUXWINDOW m_AuxWindow = nullptr;
  HWND m_Window = nullptr;
  CDDMultiLineLabel m_Description;
  CDDLabel m_Prompt;
  CDDPushButton m_Ok;
  CDDPushButton m_Cancel;
  CDDControlList m_Controls;
  HWND m_Edit = nullptr;
  DWORD m_DisplayTime = 0;
};

}  // namespace pictolan
