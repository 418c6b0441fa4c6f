// What the layer keeps of each dialog besides its window: the base units
// of its font and, for a modal one, whether EndDialog was called and with
// which value. Made when the dialog is made, dropped when it is
// destroyed; the register is thread-safe, each dialog used on its thread.
#pragma once

#include <windows.h>

#include <optional>

namespace twl::dialogs {

struct DialogRecord {
  int baseX = 6;  // pixels per 4 horizontal dialog units
  int baseY = 13; // pixels per 8 vertical dialog units
  HFONT font = nullptr;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  bool ended = false;
  INT_PTR result = 0;
};

void AddDialog(HWND dialog, const DialogRecord& record);
std::optional<DialogRecord> FindDialog(HWND dialog);
// Marks the dialog ended; false for a window that is no dialog.
bool MarkEnded(HWND dialog, INT_PTR result);
void DropDialog(HWND dialog);
// Sets the dialog's big or small icon; answers the one before.
HICON SetDialogIcon(HWND dialog, bool big, HICON icon);

// Makes the dialog of the template up to its WM_INITDIALOG, without
// showing it; `visible` tells whether its template asks to be shown.
HWND MakeDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM parameter, bool& visible);

// The first visible, enabled tab stop, by the controls' own styles.
HWND FirstTabStop(HWND dialog);

// Tells the tests' dialog script that a modal dialog is shown and its
// loop about to run.
void NotifyDialogShown(HWND dialog);

// The dialog window class's procedure.
WNDPROC DialogWindowProc();

}  // namespace twl::dialogs
