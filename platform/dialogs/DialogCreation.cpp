// Making a dialog from its template: the frame around a client area of
// the template's size in dialog units, the font, the controls in order,
// then WM_INITDIALOG.
#include <algorithm>
#include <string>
#include <vector>

#include "DialogState.h"
#include "platform/resources/DialogFormat.h"

namespace twl::dialogs {
namespace {

constexpr int kScreenDpi = 96;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Multiplies before dividing to keep the fraction until the end, then truncates: 7 units at base 6
// over 4 give 42 / 4 = 10.
int Scale(int units, int base, int divisor) { return units * base / divisor; }

// Each step runs only if the one before succeeded, so a missing resource ends in nullopt, and
// SizeofResource is reached only with a found handle.
std::optional<twl::resources::DialogTemplate> LoadTemplate(HINSTANCE instance, LPCSTR name) {
  HRSRC found = FindResourceA(instance, name, RT_DIALOG);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const auto* bytes = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  if (!bytes) return std::nullopt;
  return twl::resources::ReadDialogBlock(bytes, SizeofResource(instance, found));
}

// The template's font and the base units measured on it.
DialogRecord MeasureFont(const twl::resources::DialogTemplate& dialog) {
  DialogRecord record;
  // Points to pixels, rounded to nearest: 8 points give (768 + 36) / 72 = 11. The minus sign asks
  // CreateFontA for character height rather than cell height, and the minimum of 1 avoids 0, which
  // would mean a default size.
  const int height = -std::max(1, (dialog.pointSize * kScreenDpi + 36) / 72);
  record.font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                            dialog.font.empty() ? "MS Sans Serif" : dialog.font.c_str());
  HDC dc = CreateCompatibleDC(nullptr);
  // Without a device context the record keeps its default base units, so the dialog can still be
  // laid out.
  if (!dc) return record;
  HGDIOBJ old = SelectObject(dc, record.font);
  SIZE extent{};
  TEXTMETRICA metrics{};
  if (GetTextExtentPoint32A(dc, kAlphabet, 52, &extent) && GetTextMetricsA(dc, &metrics)) {
    // The average letter width, rounded: the 52 letters divided by 26 give twice the average. An
    // extent of 330 gives 12, then (12 + 1) / 2 = 6.
    record.baseX = std::max<int>(1, (extent.cx / 26 + 1) / 2);
    record.baseY = std::max<int>(1, metrics.tmHeight);
  }
  // The font must leave the device context before the context goes, because the record keeps using
  // it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return record;
}

RECT ToPixels(const DialogRecord& record, const twl::resources::DialogRect& units) {
  // Edges are scaled, not sizes, so controls that touch in dialog units also touch in pixels. At
  // baseX 6, x 1 and width 1 give edges 1 and 3, a width of 2, where scaling the width alone would
  // give 1.
  return RECT{Scale(units.x, record.baseX, 4), Scale(units.y, record.baseY, 8),
              Scale(units.x + units.width, record.baseX, 4), Scale(units.y + units.height, record.baseY, 8)};
}

// Centred on the owner, or on the screen without one, kept on the screen.
POINT FramePlace(HWND owner, int width, int height) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT around = area;
  if (owner) GetWindowRect(owner, &around);
  POINT place{around.left + (around.right - around.left - width) / 2,
              around.top + (around.bottom - around.top - height) / 2};
  // The lower bound is applied last, so a frame too big for the screen keeps its top left corner
  // visible: 1000 wide on 800 gives -200, then 0.
  place.x = std::max<LONG>(area.left, std::min<LONG>(place.x, area.right - width));
  place.y = std::max<LONG>(area.top, std::min<LONG>(place.y, area.bottom - height));
  return place;
}

HWND MakeFrame(HINSTANCE instance, const twl::resources::DialogTemplate& dialog, const DialogRecord& record,
               HWND owner) {
  const RECT client = ToPixels(record, {0, 0, dialog.rect.width, dialog.rect.height});
  RECT frame = client;
  const DWORD style = (dialog.style & ~static_cast<DWORD>(WS_VISIBLE)) | WS_CLIPCHILDREN;
  // Grows the rectangle by borders and caption, so that the client area, not the frame, has the
  // template's size.
  AdjustWindowRectEx(&frame, style, FALSE, dialog.exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  POINT place{Scale(dialog.rect.x, record.baseX, 4), Scale(dialog.rect.y, record.baseY, 8)};
  // A position that scales to 0, 0 counts as none given and is centred as with DS_CENTER.
  if ((dialog.style & DS_CENTER) || (place.x == 0 && place.y == 0)) place = FramePlace(owner, width, height);
  return CreateWindowExA(dialog.exStyle, WC_DIALOG, dialog.caption.c_str(), style, place.x, place.y, width, height,
                         owner, nullptr, instance, nullptr);
}

// The controls are made hidden and shown once all are there, in place:
// their order among the dialog's children stays the template's, which is
// the tab order.
bool MakeControls(HWND window, HINSTANCE instance, const twl::resources::DialogTemplate& dialog,
                  const DialogRecord& record) {
  std::vector<HWND> shown;
  for (const twl::resources::DialogControl& control : dialog.controls) {
    const RECT place = ToPixels(record, control.rect);
    HWND made = CreateWindowExA(control.exStyle, control.className.c_str(), control.caption.c_str(),
                                (control.style | WS_CHILD) & ~static_cast<DWORD>(WS_VISIBLE), place.left, place.top,
                                place.right - place.left, place.bottom - place.top, window,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(control.id)), instance, nullptr);
    // Controls already made are left to the caller, whose DestroyWindow on the frame takes them
    // along.
    if (!made) return false;
    SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(record.font), FALSE);
    if (control.style & WS_VISIBLE) shown.push_back(made);
  }
  for (HWND control : shown)
    SetWindowPos(control, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return true;
}

}  // namespace

HWND FirstTabStop(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
    // Tests the style bits because IsWindowVisible would fail for every child while the dialog
    // itself is still hidden, as it is when MakeDialog asks.
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return child;
  }
  return nullptr;
}

HWND MakeDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM parameter, bool& visible) {
  const auto dialog = LoadTemplate(instance, name);
  if (!dialog) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  DialogRecord record = MeasureFont(*dialog);
  HWND window = MakeFrame(instance, *dialog, record, owner);
  if (!window) {
    // No record is registered yet, so nothing else would delete the font.
    DeleteObject(record.font);
    return nullptr;
  }
  // From here the register owns the font: destroying the window reaches DropDialog through
  // WM_NCDESTROY, so the failure path below must not delete it. The record also has to be there
  // before the procedure runs, which may call MapDialogRect.
  AddDialog(window, record);
  // Attached only after the frame exists, so the procedure sees none of the frame's creation
  // messages; WM_SETFONT is the first message sent to it from here.
  SetWindowLongPtrA(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(record.font), FALSE);
  if (!MakeControls(window, instance, *dialog, record)) {
    DestroyWindow(window);
    return nullptr;
  }
  HWND first = FirstTabStop(window);
  // A nonzero answer leaves the focus to the dialog; zero means the procedure has placed it. The
  // procedure may also have destroyed the window, hence the IsWindow checks here and at the
  // return.
  if (SendMessageA(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), parameter) && first && IsWindow(window))
    SetFocus(first);
  visible = (dialog->style & WS_VISIBLE) != 0;
  return IsWindow(window) ? window : nullptr;
}

}  // namespace twl::dialogs

TWLAPI HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM parameter) {
  bool visible = false;
  HWND dialog = twl::dialogs::MakeDialog(instance, name, owner, procedure, parameter, visible);
  if (dialog && visible) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

TWLAPI BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  // Only registered dialogs have base units; for other windows the rectangle stays as it was.
  const auto record = twl::dialogs::FindDialog(dialog);
  if (!record || !rect) return FALSE;
  *rect = RECT{rect->left * record->baseX / 4, rect->top * record->baseY / 8, rect->right * record->baseX / 4,
               rect->bottom * record->baseY / 8};
  return TRUE;
}
