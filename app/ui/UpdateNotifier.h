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

class CUserInterface;

class CUpdateNotifier {
 public:
  // `systems`: those of the user interface `ui`, which outlive it.
  CUpdateNotifier(CUserInterface& ui, const UserInterfaceSystems& systems) : m_Ui(ui), m_Systems(systems) {}
  CUpdateNotifier(const CUpdateNotifier&) = delete;
  CUpdateNotifier& operator=(const CUpdateNotifier&) = delete;

  void InitUpdateCheck();
  void StartUpdateCheck();
  void StopUpdateCheck() { m_UpdateChecker.Stop(); }
  void OnUpdateCheckDone();
  void RetryPendingUpdateDialog();
  bool CanShowUpdateDialog();
  void ShowUpdateDialog();
  static void WriteLastSkippedVersion(DWORD version);

 private:
  CUserInterface& m_Ui;
  const UserInterfaceSystems& m_Systems;
  CUpdateChecker m_UpdateChecker;
  bool m_UpdateDialogPending = false;
};
