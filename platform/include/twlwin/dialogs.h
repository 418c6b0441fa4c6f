// Dialogs made from dialog templates (RT_DIALOG resources, built by the
// resource compiler from their text form): a "#32770" window whose client
// area is the template's rectangle and whose controls are made in the
// template's order, the tab order. Dialog units are measured on the
// template's font (MS Sans Serif stands as DejaVu Sans): a horizontal unit
// is a quarter of the font's average character width, a vertical one an
// eighth of its height. A modal dialog runs its own message loop until
// EndDialog; the loop hands keys to IsDialogMessageA first: Tab and
// Shift+Tab move between tab stops, Enter clicks the default button (the
// one of BS_DEFPUSHBUTTON style, else IDOK), Escape sends IDCANCEL, F1
// sends WM_HELP. A dialog belongs to the thread that made it.
#pragma once

#include "help.h"
#include "messages.h"
#include "resources.h"
#include "windowing.h"

#define RT_DIALOG MAKEINTRESOURCE(5)
#define WC_DIALOG "#32770"

// Dialog styles.
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_CENTER 0x0800L

// Slots of a dialog window's extra bytes: the answer a dialog procedure
// leaves for a message it handled (such as WM_NOTIFY), the procedure and
// one for the program.
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DLGWINDOWEXTRA 24

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// Answers FALSE for the messages it leaves to the dialog's default handling.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the dialog, sends WM_INITDIALOG (the focus goes to the first tab
// stop when the procedure answers TRUE) and shows it when its template is
// visible. Null, with ERROR_RESOURCE_NAME_NOT_FOUND, when the module has
// no such template or it cannot be read.
TWLAPI HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM parameter);
// Makes and shows the dialog, disables its owner, and runs its loop until
// EndDialog; the answer is the value EndDialog gave, -1 when the dialog
// could not be made. A WM_QUIT ends the loop too (the quit is posted again).
TWLAPI INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM parameter);
// Ends a modal dialog once the message in hand is done; the dialog is
// destroyed and its owner enabled again before DialogBoxParamA returns.
TWLAPI BOOL EndDialog(HWND dialog, INT_PTR result);
// Handles the dialog's keys (above) and dispatches every other message of
// the dialog or its controls; FALSE for a message of another window.
TWLAPI BOOL IsDialogMessageA(HWND dialog, LPMSG message);
TWLAPI LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog units to pixels on the dialog's font.
TWLAPI BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The next (or previous) visible, enabled tab stop after the control,
// wrapping; the control itself when there is no other.
TWLAPI HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

TWLAPI BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
TWLAPI UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
TWLAPI BOOL CheckDlgButton(HWND dialog, int id, UINT check);
TWLAPI UINT IsDlgButtonChecked(HWND dialog, int id);
TWLAPI LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
