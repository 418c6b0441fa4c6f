/*
 * Creates a report list and a multi-line edit control that serves as a scrollable, read-only
 * description. Create replaces the edit's window procedure with DescriptionProc, which drops
 * typing and passes the rest to the saved procedure; Destroy puts the original back before the
 * window goes. The object's address is stored in the window, so the object must stay in place
 * between the two calls.
 */
#include "windows/options/OptionsModuleList.h"

#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"

TWL_IMPLEMENT_CLASS(COptionsModuleList, CTypedObject)

namespace {

// The keys that scroll the description: Page Up, Page Down and the arrows.
bool IsScrollKey(WPARAM key) { return key == VK_PRIOR || key == VK_NEXT || (key >= VK_LEFT && key <= VK_DOWN); }

[[noreturn]] void ThrowWindowError(const char* key, const char* text) {
  ThrowError<CError>(LocalText("WindowError.Caption", "Window Error"), LocalText(key, text));
}

}  // namespace

void COptionsModuleList::Create(CWindowHost& host, HWND parent, int id) {
  // Allows a second Create without leaking the first pair of windows.
  Destroy();
  m_Id = id;
  const DWORD style = WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_NOSORTHEADER;
  if (!m_List.Create(host, "ModuleList", style, -10, -10, 5, 5, parent, static_cast<UINT>(id), nullptr))
    ThrowWindowError("WindowError.CreateListView", "Error creating listview control.");
  m_Description = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, -10, -10, 5, 5, parent,
                                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id + kDescriptionOffset)),
                                  GetModuleHandleA(nullptr), nullptr);
  if (!m_Description) {
    m_List.Destroy();
    ThrowWindowError("WindowError.CreateEdit", "Error creating edit control.");
  }
  // Stored before the procedure is replaced, because DescriptionProc finds its object through this
  // value.
  SetWindowLongPtrA(m_Description, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_EditProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(m_Description, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DescriptionProc)));
  SendMessageA(m_Description, WM_SETFONT, reinterpret_cast<WPARAM>(host.GetControlFont()), FALSE);
}

void COptionsModuleList::Destroy() {
  m_List.Destroy();
  if (m_Description) {
    // The edit's own procedure must be back before DestroyWindow, so that it handles the final
    // messages and does its own clean-up.
    SetWindowLongPtrA(m_Description, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_EditProc));
    SetWindowLongPtrA(m_Description, GWL_USERDATA, 0);
    DestroyWindow(m_Description);
  }
  m_Description = nullptr;
  m_EditProc = nullptr;
}

void COptionsModuleList::SetDescription(const char* text) {
  if (m_Description) SetWindowTextA(m_Description, text ? text : "");
}

// Only the scrolling keys reach the edit control. Typed characters never
// do, whatever their code: "!" and "(" share theirs with Page Up and the
// left arrow, and would otherwise be typed into the text.
LRESULT CALLBACK COptionsModuleList::DescriptionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<COptionsModuleList*>(GetWindowLongPtrA(window, GWL_USERDATA));
  WNDPROC next = self ? self->m_EditProc : nullptr;
  // Reached if a message arrives before m_EditProc has been saved.
  if (!next) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_CHAR) return 0;
  // Needed besides the WM_CHAR test: Delete, for one, acts on WM_KEYDOWN and sends no character.
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && !IsScrollKey(wParam)) return 0;
  return CallWindowProcA(next, window, message, wParam, lParam);
}
