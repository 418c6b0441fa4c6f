/*
 * Runs the one server dialog from opening to closing. OpenServerDialog notes the caller, creates
 * the window with OnServerDialogClosed as its callback and shows it. The callback later checks the
 * entries, stores them, saves, refreshes the folder and destroys the window. It is handed only an
 * ok flag, so the dialog and the caller are kept in file-level variables.
 */
#include "plugins/netvarra/module/ServerDialog.h"

#include <string>

#include "plugins/netvarra/browse/FTPServerEntries.h"
#include "plugins/netvarra/ftp/FTPLogin.h"
#include "plugins/netvarra/module/FTPServerDialog.h"
#include "plugins/netvarra/module/Module.h"

namespace netvarra {
namespace {

constexpr UINT kExclamation = 48;   // MB_ICONEXCLAMATION
constexpr UINT kYesNoQuestion = 68; // MB_YESNO | MB_ICONQUESTION
constexpr int kAnswerYes = 6;

CFTPServerDialog g_Dialog;
PLUGIN_HANDLE g_Caller = nullptr;

void OnServerDialogClosed(bool ok) {
  if (!ok) {
    g_Dialog.Destroy();
    return;
  }
  CFTPLogin values, opened;
  g_Dialog.GetValues(values);
  g_Dialog.GetOpenedLogin(opened);
  const HWND window = g_Dialog.GetWindowHandle();
  // Each early return from here on leaves the dialog open with its entries, so that the user can
  // correct them or answer differently.
  if (const FTPServerEntryProblem* problem = FindFTPServerEntryProblem(values, g_Dialog.IsAnonymous())) {
    pluginsdk::GetMainHost()->HOST_MessageBox(window, problem->text, problem->caption, kExclamation);
    g_Dialog.FocusControl(problem->field);
    return;
  }
  const FTPServerStoreResult result =
      StoreFTPServerEntries(FTPLogins(), values, opened, [&](const std::string& question) {
        // Only Yes counts as consent; any other return value is passed to the store as false.
        return pluginsdk::GetMainHost()->HOST_MessageBox(window, question.c_str(), kExistingServerCaption,
                                                         kYesNoQuestion) == kAnswerYes;
      });
  if (!result.stored) return;
  SaveLogins();
  if (result.refresh) pluginsdk::GetMainHost()->HOST_RefreshFolder("virtual://ftpservers", g_Caller);
  g_Dialog.Destroy();
}

}  // namespace

bool OpenServerDialog(const CFTPLogin& login, HWND owner, PLUGIN_HANDLE caller) {
  g_Caller = caller;
  if (!g_Dialog.Create(login, &OnServerDialogClosed, caller)) {
    pluginsdk::GetMainHost()->HOST_LogError("Unable to create server dialog", 256);
    return false;
  }
  g_Dialog.CenterOn(owner);
  g_Dialog.Show();
  return true;
}

void AddServer(HWND owner, PLUGIN_HANDLE caller) { OpenServerDialog(CFTPLogin(), owner, caller); }

void EditServer(HWND owner, const char* key, PLUGIN_HANDLE caller) {
  CFTPLogin login;
  if (key && FTPLogins().Get(key, login)) OpenServerDialog(login, owner, caller);
}

void DestroyServerDialogControls() { g_Dialog.DestroyControls(); }

void BuildServerDialogControls() {
  // The controls may be asked for while no dialog is open; there is nothing to build them on then.
  if (g_Dialog.IsOpen()) g_Dialog.BuildControls();
}

void CloseServerDialog() { g_Dialog.Destroy(); }

}  // namespace netvarra
