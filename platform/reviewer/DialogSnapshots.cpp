/*
 * Renders a dialog and its controls as lines of text and stores such texts as numbered files.
 * DescribeDialog only queries the windows; its caller passes the result to WriteDialogSnapshot,
 * whose atomic counter is the only shared state.
 */
#include "platform/reviewer/DialogSnapshots.h"

#include <strings.h>

#include <atomic>

#include "platform/reviewer/WholeFile.h"

namespace {

std::atomic<int> g_dialogsWritten{0};

// The zeroed buffer gives an empty name if the call fails; longer names are cut to 63 characters.
std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

bool IsClass(const std::string& name, const char* className) { return strcasecmp(name.c_str(), className) == 0; }

// Keeps each control on one line: CR is dropped, so CR LF becomes a single "\n".
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c != '\r')
      out += c;
  }
  return out;
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  // Trimmed to the count actually copied, which also removes the room for the terminator.
  text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), length + 1)));
  return text;
}

std::string ShownText(HWND control, const std::string& className) {
  if (IsClass(className, WC_COMBOBOXA)) {
    const LRESULT selected = SendMessageA(control, CB_GETCURSEL, 0, 0);
    // Nothing chosen gives empty text.
    if (selected == CB_ERR) return {};
    const LRESULT length = SendMessageA(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
    if (length == CB_ERR) return {};
    // CB_GETLBTEXT writes a terminator too, hence the extra byte, removed again below.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(control, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
  }
  if (IsClass(className, PROGRESS_CLASSA)) return std::to_string(SendMessageA(control, PBM_GETPOS, 0, 0));
  return WindowText(control);
}

std::string Flags(HWND control, const std::string& className) {
  std::string flags = IsWindowEnabled(control) ? "e" : "d";
  const LONG_PTR kind = GetWindowLongPtrA(control, GWL_STYLE) & BS_TYPEMASK;
  // These style bits mean a button kind only for the button class, so the class is tested as well.
  const bool checkBox = IsClass(className, WC_BUTTONA) && (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX);
  if (checkBox && SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED) flags += 'c';
  // Reads the control's own style; IsWindowVisible would also depend on its parents.
  if (!(GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE)) flags += 'h';
  return flags;
}

std::string RectText(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) +
         " " + std::to_string(rect.bottom - rect.top);
}

}  // namespace

int WriteDialogSnapshot(const std::string& folder, const std::string& text) {
  // The increment returns a distinct number to each thread, so two dialogs never share a file
  // name.
  const int number = ++g_dialogsWritten;
  return WriteWholeFile(folder + "/dialog-" + std::to_string(number) + ".txt", text) ? number : 0;
}

std::string DescribeDialog(HWND dialog) {
  std::string text = "dialog " + RectText(dialog) + "\n";
  // Walks the direct children only, not windows nested inside controls.
  for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    const std::string className = ClassOf(control);
    text += std::to_string(static_cast<UINT>(GetDlgCtrlID(control)) & 0xFFFF) + " " + RectText(control) + " " +
            Flags(control, className) + " " + Escaped(ShownText(control, className)) + "\n";
  }
  return text;
}
