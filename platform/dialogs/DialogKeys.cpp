// The keys a dialog takes before its controls: Tab, Enter, Escape, F1.
#include <strings.h>

#include "DialogState.h"

namespace {

// Window class names ignore case, so the comparison does too.
bool IsClass(HWND window, const char* className) {
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  return strcasecmp(name, className) == 0;
}

// By its own style: a dialog not shown yet still has its tab order.
bool IsTabStop(HWND window) {
  const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// An open drop-down list keeps Enter and Escape for itself.
bool ControlKeepsKey(HWND focus) {
  // The message is sent only to a combo box; other classes could give its number another meaning.
  return focus && IsClass(focus, WC_COMBOBOXA) && SendMessageA(focus, CB_GETDROPPEDSTATE, 0, 0);
}

void ClickCommand(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // A disabled button blocks the command, yet the key still counts as used. With no such control
  // the command is sent with a null handle, so Escape cancels a dialog that has no Cancel button.
  if (control && !IsWindowEnabled(control)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void SendHelp(HWND dialog, HWND focus) {
  HWND about = focus ? focus : dialog;
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = GetDlgCtrlID(about);
  info.hItemHandle = about;
  GetCursorPos(&info.MousePos);
  SendMessageA(about, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// True when the key was the dialog's.
bool DialogKey(HWND dialog, const MSG& message) {
  HWND focus = GetFocus();
  switch (message.wParam) {
    case VK_TAB: {
      HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0);
      if (next) SetFocus(next);
      return true;
    }
    case VK_RETURN:
      if (ControlKeepsKey(focus)) return false;
      // The low word is the id; the high word only carries DC_HASDEFID.
      ClickCommand(dialog, LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)));
      return true;
    case VK_ESCAPE:
      if (ControlKeepsKey(focus)) return false;
      ClickCommand(dialog, IDCANCEL);
      return true;
    case VK_F1: SendHelp(dialog, focus); return true;
    default: return false;
  }
}

}  // namespace

TWLAPI HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!dialog) return nullptr;
  HWND first = GetWindow(dialog, GW_CHILD);
  if (!first) return nullptr;
  HWND last = GetWindow(first, GW_HWNDLAST);
  HWND at = control && GetParent(control) == dialog ? control : nullptr;
  // With no current child, the walk starts at the far end, so its first step wraps round to the
  // first child, or to the last when going back.
  HWND start = at ? at : (previous ? first : last);
  HWND candidate = start;
  do {
    HWND step = GetWindow(candidate, previous ? GW_HWNDPREV : GW_HWNDNEXT);
    candidate = step ? step : (previous ? last : first);
    if (IsTabStop(candidate)) return candidate;
  } while (candidate != start);
  // The start is itself tested last, so a lone tab stop is its own successor. Reaching this line
  // means no child qualifies, and the control stays where it was.
  return at;
}

// TRUE means the message is finished with, since other messages for the dialog or its children are
// dispatched here too; a caller that dispatched it again would deliver it twice. FALSE leaves it
// to the caller.
TWLAPI BOOL IsDialogMessageA(HWND dialog, LPMSG message) {
  if (!dialog || !message) return FALSE;
  if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
  if (message->message == WM_KEYDOWN && DialogKey(dialog, *message)) return TRUE;
  // The characters of those keys are the dialog's too.
  if (message->message == WM_CHAR && (message->wParam == '\t' || message->wParam == '\r' || message->wParam == 27) &&
      !ControlKeepsKey(GetFocus()))
    return TRUE;
  TranslateMessage(message);
  DispatchMessageA(message);
  return TRUE;
}
