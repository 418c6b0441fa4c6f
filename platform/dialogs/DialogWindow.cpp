// The "#32770" class: messages go to the dialog procedure first, and what
// it leaves (FALSE) gets the dialog's default handling.
#include <strings.h>

#include "DialogState.h"

namespace twl::dialogs {
namespace {

// The id of the first BS_DEFPUSHBUTTON among the controls, else IDOK.
LRESULT DefaultButtonId(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = {};
    GetClassNameA(child, name, sizeof name);
    const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
    if (strcasecmp(name, WC_BUTTONA) == 0 && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      return MAKELONG(GetDlgCtrlID(child), DC_HASDEFID);
  }
  return MAKELONG(IDOK, DC_HASDEFID);
}

// Messages whose answer is the procedure's own value, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  return message == WM_INITDIALOG || message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC ||
         message == WM_CTLCOLORBTN || message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
}

LRESULT CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC))) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR handled = procedure(dialog, message, wParam, lParam);
    if (handled) return AnswersDirectly(message) ? handled : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
  }
  return DefDlgProcA(dialog, message, wParam, lParam);
}

}  // namespace

WNDPROC DialogWindowProc() { return DialogProc; }

namespace {

// Like the controls, the dialog class exists before any program code runs.
__attribute__((constructor)) void RegisterDialogClass() {
  WNDCLASSA cls{};
  cls.lpfnWndProc = DialogProc;
  cls.cbWndExtra = DLGWINDOWEXTRA;
  cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
  cls.lpszClassName = WC_DIALOG;
  RegisterClassA(&cls);
}

}  // namespace
}  // namespace twl::dialogs

TWLAPI LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // Closing is cancelling, as the Cancel button does.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case DM_GETDEFID: return twl::dialogs::DefaultButtonId(dialog);
    case WM_SETICON:
      return reinterpret_cast<LRESULT>(
          twl::dialogs::SetDialogIcon(dialog, wParam == ICON_BIG, reinterpret_cast<HICON>(lParam)));
    case WM_GETICON: {
      const auto record = twl::dialogs::FindDialog(dialog);
      if (!record) return 0;
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? record->bigIcon : record->smallIcon);
    }
    case WM_SETFOCUS:
      // The focus given to the dialog goes on to its first tab stop.
      if (HWND first = twl::dialogs::FirstTabStop(dialog)) SetFocus(first);
      return 0;
    case WM_ACTIVATE:
      // Activated with the focus elsewhere, the dialog takes it back.
      if (LOWORD(wParam) != WA_INACTIVE && !IsChild(dialog, GetFocus())) {
        if (HWND first = twl::dialogs::FirstTabStop(dialog)) SetFocus(first);
      }
      return 0;
    case WM_NCDESTROY: twl::dialogs::DropDialog(dialog); break;
    default: break;
  }
  return DefWindowProcA(dialog, message, wParam, lParam);
}
