/*
 * Wraps a list-view control and recolours it and its column header by replacing both window
 * procedures. ListProc finds its object in the list window's user data; HeaderProc climbs from the
 * header to the list to find the same object. UpdateColors is the one place that refreshes the
 * colours and brush, which both procedures then use while painting. The header's colouring is
 * split: HeaderProc fills the background, and ListProc answers the custom-draw notifications that
 * set the text colours.
 */
#include "display/skinviews/SkinListView.h"

#include "display/skinviews/SkinViewColors.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CSkinListView, CTypedObject)

namespace {

constexpr DWORD kLogDisplayWarning = 0x300;

}  // namespace

bool CSkinListView::Create(CWindowHost& host, const char* name, DWORD style, int x, int y, int width, int height,
                           HWND parent, UINT id, HIMAGELIST images) {
  Destroy();
  m_Host = &host;
  // LVS_SHAREIMAGELISTS keeps the control from destroying the image list with itself; the list is
  // shared with other users.
  m_List = CreateWindowExA(0, WC_LISTVIEWA, name, style | LVS_SHAREIMAGELISTS, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), GetModuleHandleA(nullptr), nullptr);
  if (!m_List) {
    Destroy();
    return false;
  }
  // The object pointer is stored before the procedure is replaced, because ListProc looks it up
  // for every message.
  SetWindowLongPtrA(m_List, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_PreviousListProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(m_List, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListProc)));
  if (!images) images = host.GetSmallIconList();
  SendMessageA(m_List, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  if ((style & LVS_TYPEMASK) == LVS_REPORT) {
    m_ReportView = true;
    SubclassHeader();
  }
  // Comes after SubclassHeader so that a header found there is repainted in the new colours too.
  UpdateColors();
  return true;
}

void CSkinListView::Destroy() {
  if (m_Brush) DeleteObject(m_Brush);
  m_Brush = nullptr;
  // The header gets its own procedure back while its window still exists, before the list takes it
  // down.
  Unsubclass();
  if (m_List) {
    SetWindowLongPtrA(m_List, GWL_USERDATA, 0);
    DestroyWindow(m_List);
  }
  m_List = nullptr;
  m_PreviousListProc = nullptr;
  m_ReportView = false;
}

void CSkinListView::UpdateColors() {
  if (m_Brush) DeleteObject(m_Brush);
  const SkinViewColors colors = GetSkinListColors(m_Host);
  m_BackgroundColor = colors.background;
  m_TextColor = colors.text;
  // If this fails the brush is null, and HeaderProc leaves erasing to the header's own procedure.
  m_Brush = CreateSolidBrush(m_BackgroundColor);
  if (!m_Brush)
    LogFormat(kLogDisplayWarning, "%s\n",
              LocalText("CSkinListView.ErrorCreatingBrush",
                        "Warning: error creating brush. Wrong colors might be the result.")
                  .c_str());
  // The colours and brush are up to date even without a window; the rest needs one.
  if (!m_List) return;
  SendMessageA(m_List, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(m_TextColor));
  SendMessageA(m_List, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(m_BackgroundColor));
  SendMessageA(m_List, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(m_BackgroundColor));
  // Asking for an erase makes the header receive WM_ERASEBKGND, where the new brush is used.
  if (m_Header) InvalidateRect(m_Header, nullptr, TRUE);
}

void CSkinListView::SubclassHeader() {
  // Restoring first matters when the header is the same window as before: otherwise HeaderProc
  // would be saved as its own predecessor and would call itself without end.
  Unsubclass();
  if (!m_ReportView || !m_List) return;
  m_Header = reinterpret_cast<HWND>(SendMessageA(m_List, LVM_GETHEADER, 0, 0));
  if (!m_Header) return;
  m_PreviousHeaderProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(m_Header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HeaderProc)));
}

void CSkinListView::Unsubclass() {
  // The list may have destroyed this header already, for example when it was replaced, so the
  // handle is checked before use.
  if (m_Header && m_PreviousHeaderProc && IsWindow(m_Header))
    SetWindowLongPtrA(m_Header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_PreviousHeaderProc));
  m_Header = nullptr;
  m_PreviousHeaderProc = nullptr;
}

LRESULT CSkinListView::AnswerHeaderDraw(NMCUSTOMDRAW* draw) const {
  // Asks for a notification per header item; without this answer the item stage below would not
  // arrive.
  if (draw->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->dwDrawStage == CDDS_ITEMPREPAINT) {
    // The colours are set in the device context, and the default answer then lets the header draw
    // its text with them.
    SetBkColor(draw->hdc, m_BackgroundColor);
    SetTextColor(draw->hdc, m_TextColor);
  }
  return CDRF_DODEFAULT;
}

LRESULT CALLBACK CSkinListView::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CSkinListView*>(GetWindowLongPtrA(window, GWL_USERDATA));
  if (!self || !self->m_PreviousListProc) return DefWindowProcA(window, message, wParam, lParam);
  // A header notifies its parent, which is the list, so its custom drawing is answered here and
  // not in the skinned window.
  if (message == WM_NOTIFY && self->m_ReportView) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == NM_CUSTOMDRAW && header->hwndFrom == self->m_Header)
      return self->AnswerHeaderDraw(reinterpret_cast<NMCUSTOMDRAW*>(lParam));
  }
  return CallWindowProcA(self->m_PreviousListProc, window, message, wParam, lParam);
}

LRESULT CALLBACK CSkinListView::HeaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The list object: the first window up the parent chain whose procedure
  // is the list procedure.
  CSkinListView* self = nullptr;
  for (HWND up = GetParent(window); up && !self; up = GetParent(up))
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(up, GWLP_WNDPROC)) == &ListProc)
      self = reinterpret_cast<CSkinListView*>(GetWindowLongPtrA(up, GWL_USERDATA));
  if (!self || !self->m_PreviousHeaderProc) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_ERASEBKGND && self->m_Brush) {
    RECT client{};
    GetClientRect(window, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, self->m_Brush);
    // Nonzero reports the background as erased, so it isn't painted over with the default colour.
    return 1;
  }
  return CallWindowProcA(self->m_PreviousHeaderProc, window, message, wParam, lParam);
}
