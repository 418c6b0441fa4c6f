// The update check's side of the user interface: starting it, and the
// dialog that announces a version the user has not skipped.
#include "app/core/System.h"
#include "app/ui/UpdateNotifier.h"
#include "app/ui/UserInterface.h"
#include "app/update/UpdateDialog.h"
#include "display/window/Window.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/MainWindow.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"

// Starts the update check and turns its result into a dialog, at once or later. StartUpdateCheck
// hands the checker the message window and the message to post; OnUpdateCheckDone then compares
// the found version with the skipped one. If the dialog cannot be shown, m_UpdateDialogPending
// remembers it until RetryPendingUpdateDialog finds the way clear. Errors from starting the check
// or running the dialog are logged and disposed of here, so they do not stop the program.
void CUpdateNotifier::InitUpdateCheck() {
  if (!m_Settings.IsUpdateNotificationOn()) return;
  try {
    StartUpdateCheck();
  } catch (CError* error) {
    const CStr text = ReplacePlaceholder(
        LocalText("CUserInterface.InitUpdateCheckFailed",
                  "WARNING: Unable to initialize automatic update checking (%ERROR%).\nYou will not automatically be "
                  "notified of any new player updates."),
        {"%ERROR%", error->GetText().c_str()});
    LogFormat(LOGCODE_WARNING, "%s\n", text.c_str());
    DisposeError(error);
  }
}

// Does not look at the notification option; InitUpdateCheck tests that before calling. Errors pass
// through to the caller.
void CUpdateNotifier::StartUpdateCheck() {
  const CSystem& system = m_Systems.system;
  const CStr url = CUpdateChecker::MakeUpdateUrl(CHelpPages::GetWebHost().c_str(), system.GetMajorVersion(),
                                                 system.GetMinorVersion());
  m_UpdateChecker.Start(m_Systems.files, url.c_str(), m_Requests.GetMessageWindowHandle(),
                        CUserInterface::kUpdateCheckDoneMessage);
}

void CUpdateNotifier::OnUpdateCheckDone() {
  if (!m_UpdateChecker.IsUpdateAvailable()) return;
  // Skipping covers the skipped version and everything below it: with 5 skipped, a found 5 stays
  // silent and a 6 is announced.
  if (m_UpdateChecker.GetVersion() <= ReadLastSkippedVersion()) return;
  if (CanShowUpdateDialog())
    ShowUpdateDialog();
  else
    m_UpdateDialogPending = true;
}

// Harmless to call at any time: without a pending notice, or while the dialog still cannot be
// shown, nothing changes.
void CUpdateNotifier::RetryPendingUpdateDialog() {
  if (m_UpdateDialogPending && CanShowUpdateDialog()) ShowUpdateDialog();
}

// The notice waits while a message box (modal or not), a quick
// introduction or any modal window is open, and never breaks into full
// screen: a box over the introduction's tour would hide what it explains.
bool CUpdateNotifier::CanShowUpdateDialog() {
  CAuxWindowManager& auxWindows = m_Modal.GetAuxWindowManager();
  return m_Modal.GetModalCount() == 0 && !auxWindows.IsMessageBoxOpen() && !auxWindows.IsIntroWindowOpen() &&
         m_Requests.IsFullScreenInactive() && !m_Requests.IsFullScreenActivityOn();
}

void CUpdateNotifier::ShowUpdateDialog() {
  // Cleared before the dialog runs, so that a retry arriving while it is open does not show a
  // second one.
  m_UpdateDialogPending = false;
  CWindow* main = m_Windows.GetMainWindow(0);
  // Falls back to the program's main window when the first main window is missing or has no handle
  // yet.
  HWND owner = main && main->GetWindowHandle() ? main->GetWindowHandle() : GetMainWindowHandle();
  if (!owner) return;
  try {
    CUpdateDialog dialog(m_Host);
    const int result = dialog.Run(owner, m_UpdateChecker.GetDescription().c_str());
    if (result == CUpdateDialog::kGoToPage) CHelpPages::StartWebBrowser(m_UpdateChecker.GetUpdatePageUrl().c_str());
    // Any result other than these two stores nothing, so the same version is announced again after
    // a later check.
    if (result == CUpdateDialog::kSkip) WriteLastSkippedVersion(m_UpdateChecker.GetVersion());
  } catch (CError* error) {
    LogFormat(LOGCODE_WARNING, "%s: %s\n", error->GetCaption().c_str(), error->GetText().c_str());
    DisposeError(error);
  }
}

void CUpdateNotifier::WriteLastSkippedVersion(DWORD version) {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_SET_VALUE, &key)) return;
  const bool written = SetRegistryDWord(key, "LastSkippedVersion", version);
  RegCloseKey(key);
  // Raised only after the key is closed, since the throw would otherwise leak it. ShowUpdateDialog
  // catches the error and logs it.
  if (!written) RaiseThreadError();
}
