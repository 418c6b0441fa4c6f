// The update check's side of the user interface: starting the check once
// per start when the option is on, and the dialog that announces a version
// the user has not skipped, held back while it cannot be shown.
//
// Threading: the user-interface thread; the check itself runs on its own
// thread and reports through the message window.
#pragma once

#include <windows.h>

#include "app/ui/UserInterfaceSystems.h"
#include "app/update/UpdateChecker.h"

class CGeneralSettings;
class CMainWindowRequests;
class CMainWindowSet;
class CModalWindows;
class CWindowHost;

class CUpdateNotifier {
 public:
  // Checks when `settings` has the notification on and reports to the
  // message window of `requests`; the dialog, a window of `host`'s over
  // the main window of `windows`, waits for the aux windows of `modal` and
  // for `requests`' full screen. All outlive it.
  CUpdateNotifier(const CGeneralSettings& settings, CMainWindowRequests& requests, const CMainWindowSet& windows,
                  CModalWindows& modal, CWindowHost& host, const UserInterfaceSystems& systems)
      : m_Settings(settings), m_Requests(requests), m_Windows(windows), m_Modal(modal), m_Host(host),
        m_Systems(systems) {}
  CUpdateNotifier(const CUpdateNotifier&) = delete;
  CUpdateNotifier& operator=(const CUpdateNotifier&) = delete;

  void InitUpdateCheck();
  void StartUpdateCheck();
  void StopUpdateCheck() { m_UpdateChecker.Stop(); }
  void OnUpdateCheckDone();
  void RetryPendingUpdateDialog();
  bool CanShowUpdateDialog();
  void ShowUpdateDialog();
  // Raises the thread's error when the value cannot be written.
  static void WriteLastSkippedVersion(DWORD version);

 private:
  const CGeneralSettings& m_Settings;
  CMainWindowRequests& m_Requests;
  const CMainWindowSet& m_Windows;
  CModalWindows& m_Modal;
  CWindowHost& m_Host;
  const UserInterfaceSystems& m_Systems;
  CUpdateChecker m_UpdateChecker;
  bool m_UpdateDialogPending = false;
};
