// The modal dialog's loop: the owner is disabled while it runs, and every
// message of the thread goes through it, the dialog's keys first.
#include "DialogState.h"

namespace twl::dialogs {
namespace {

bool Ended(HWND dialog) {
  const auto record = FindDialog(dialog);
  return !record || record->ended;
}

INT_PTR Result(HWND dialog) {
  const auto record = FindDialog(dialog);
  return record ? record->result : -1;
}

// True when a WM_QUIT ended the loop.
bool RunLoop(HWND dialog) {
  while (!Ended(dialog)) {
    MSG message{};
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return true;
    }
    if (got < 0) return true;
    if (!IsDialogMessageA(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return false;
}

}  // namespace
}  // namespace twl::dialogs

TWLAPI INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM parameter) {
  using namespace twl::dialogs;
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  const bool ownerWasEnabled = top && IsWindowEnabled(top);
  bool visible = false;
  HWND dialog = MakeDialog(instance, name, top, procedure, parameter, visible);
  if (!dialog) return -1;
  if (ownerWasEnabled) EnableWindow(top, FALSE);
  if (!Ended(dialog)) {
    ShowWindow(dialog, SW_SHOW);
    NotifyDialogShown(dialog);
    RunLoop(dialog);
  }
  const INT_PTR result = Result(dialog);
  if (ownerWasEnabled) EnableWindow(top, TRUE);
  DestroyWindow(dialog);
  return result;
}

TWLAPI BOOL EndDialog(HWND dialog, INT_PTR result) {
  if (!twl::dialogs::MarkEnded(dialog, result)) return FALSE;
  // The loop looks again once the message in hand is done; one asleep in
  // its wait (an end from another thread) wakes up for it.
  PostMessageA(dialog, WM_NULL, 0, 0);
  return TRUE;
}
