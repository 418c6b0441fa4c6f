/*
 * Shows proxy settings as rows of Windows controls in a scrolling client window and carries the
 * user's edits back to the database. Create has to come first, since it makes the windows and the
 * layout boxes; Fill then makes a row for each database entry, and Layout measures, places and
 * shows them. Edits arrive as WM_COMMAND, are routed to a row by control id and reported through
 * the changed callback, but they stay in the controls until StoreItems writes them to the infos.
 * Layout works out the scroll ranges and visible size that Scroll later relies on. The layout
 * boxes own the items, while rows and view keep only plain pointers to them, so both are torn down
 * together.
 */
#include "windows/options/ProxyListView.h"

#include <algorithm>
#include <cstdlib>

#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/Error.h"
#include "playback/proxy/ProxyDataBase.h"
#include "playback/proxy/ProxyInfo.h"
#include "windows/options/FieldText.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CProxyListViewItem, CTypedObject)
TWL_IMPLEMENT_CREATABLE_CLASS(CProxyListView, CTypedObject)

namespace {

// Skin colour set entries.
constexpr int kFrameLightColor = 3;
constexpr int kFrameShadowColor = 4;
constexpr int kListBackgroundColor = 14;
constexpr int kEditBackgroundColor = 20;
constexpr int kEditTextColor = 21;
constexpr int kComboBackgroundColor = 23;
constexpr int kComboTextColor = 24;

// Pixels left by the spacers around the columns and between neighbouring rows.
constexpr int kGap = 5;
// The type list's window is this many items tall: the rest is the dropped
// list's room.
constexpr int kTypeDropFactor = 6;

// The first two arguments are the smallest size in pixels, the last two the shares of spare width
// and height; a share of 0 keeps the item at its smallest size.
std::unique_ptr<CLayoutItem> ProxyItem(INT width, INT height, double horizontal, double vertical) {
  return std::make_unique<CLayoutItem>(width, height, horizontal, vertical);
}

// Measured on the window's device context in its own font.
SIZE TextExtent(HWND window, const char* text) {
  // Stays 0 by 0 when there is no device context, so callers get an empty size rather than an
  // error.
  SIZE size{0, 0};
  HDC dc = GetDC(window);
  if (!dc) return size;
  // A context from GetDC starts with the system font, so without this step the widths would not
  // match what the control draws.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::char_traits<char>::length(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size;
}

[[noreturn]] void ThrowWindowError(const char* textKey, const char* text) {
  ThrowError<CError>(LocalText("WindowError.Caption", "Windows error"), LocalText(textKey, text));
}

// The control starts hidden at a placeholder size; CProxyListViewItem::Position gives it its real
// place and shows it. For a child window the menu parameter carries the id, which HandleMessage
// later uses to find the row.
HWND MakeControl(CWindowHost& host, const char* cls, DWORD style, HWND parent, int id, const char* textKey,
                 const char* text) {
  HWND made = CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 10, 10, parent,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), GetModuleHandleA(nullptr), nullptr);
  if (!made) ThrowWindowError(textKey, text);
  SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(host.GetControlFont()), FALSE);
  return made;
}

// Serves both the list and the client window. The view pointer is stored only after
// CreateWindowExA has returned, so messages sent during creation find null here and get the
// default handling.
LRESULT CALLBACK ProxyListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<CProxyListView*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!view) return DefWindowProcA(window, message, wParam, lParam);
  return view->HandleMessage(window, message, wParam, lParam);
}

// The static local makes registration run once for all views. Its result is not examined: if
// registering failed, making the first window fails too, and MakeViewWindow throws.
void RegisterProxyListClass() {
  static const bool registered = [] {
    WNDCLASSA cls{};
    // No background brush is set, so filling the background is left to WM_ERASEBKGND in
    // HandleMessage.
    cls.style = CS_NOCLOSE;
    cls.lpfnWndProc = ProxyListProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = CProxyListView::kClassName;
    return RegisterClassA(&cls) != 0;
  }();
  (void)registered;
}

HWND MakeViewWindow(const char* title, HWND parent, int id, int x, int y) {
  HWND made = CreateWindowExA(0, CProxyListView::kClassName, title, WS_CHILD, x, y, 10, 10, parent,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), GetModuleHandleA(nullptr), nullptr);
  if (!made)
    ThrowError<CError>(LocalText("CreateWindowFailed.Caption", "Windows error"),
                       LocalText("CreateWindowFailed.Text", "Error creating window."));
  return made;
}

// Moves, sizes and shows the window in one call, leaving its place among its siblings unchanged.
void PlaceWindow(HWND window, const RECT& rect) {
  SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_SHOWWINDOW);
}

int WidthOf(const RECT& rect) { return rect.right - rect.left; }
int HeightOf(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

// --- CProxyListViewItem

CProxyListViewItem::~CProxyListViewItem() { Destroy(); }

// The column boxes own the layout items inserted here and the row borrows them, so a row must not
// be measured or positioned once its columns have been emptied.
void CProxyListViewItem::Create(CProxyListView* view, HWND parent, int idBase,
                                const std::array<CLayoutBox*, kColumnCount>& columns) {
  Destroy();
  m_View = view;
  // Each control fills its column's width, so that the rows' controls
  // line up whatever their own sizes (a column centres what is narrower).
  for (int column = 0; column < kColumnCount; ++column)
    m_Items[static_cast<size_t>(column)] = columns[static_cast<size_t>(column)]->InsertChild(ProxyItem(1, 1, 1.0, 0));
  CWindowHost& host = view->Host();
  try {
    m_Controls[kLabel] = MakeControl(host, "STATIC", 0, parent, idBase + 0, "WindowError.CreateStaticText",
                                     "Error creating static text field.");
    m_Controls[kType] = MakeControl(host, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, parent, idBase + 4,
                                    "WindowError.CreateCombo", "Error creating combo box.");
    m_Controls[kServer] = MakeControl(host, "EDIT", ES_AUTOHSCROLL | WS_TABSTOP, parent, idBase + 8,
                                      "WindowError.CreateEdit", "Error creating edit field.");
    m_Controls[kPort] = MakeControl(host, "EDIT", ES_AUTOHSCROLL | WS_TABSTOP, parent, idBase + 12,
                                    "WindowError.CreateEdit", "Error creating edit field.");
  } catch (CError*) {
    // Controls made before the failing one are destroyed here; the handles not yet filled are
    // still null and are skipped.
    Destroy();
    throw;
  }
}

// Clearing each handle makes a second call harmless, which matters because Create, its error path
// and the destructor all come through here.
void CProxyListViewItem::Destroy() {
  for (HWND& control : m_Controls) {
    if (control) DestroyWindow(control);
    control = nullptr;
  }
  m_Info = nullptr;
}

// Entry 0 of the drop-down list is "No proxy", so the type with index n sits at entry n + 1. With
// a null info the controls are left as they are, and Store will write nothing for this row.
void CProxyListViewItem::Set(CProxyInfo* info) {
  m_Info = info;
  if (!info) return;
  m_LabelText = std::string(info->GetProtocol().c_str()) + ":";
  SetWindowTextA(m_Controls[kLabel], m_LabelText.c_str());
  HWND types = m_Controls[kType];
  SendMessageA(types, CB_RESETCONTENT, 0, 0);
  SendMessageA(types, CB_ADDSTRING, 0,
               reinterpret_cast<LPARAM>(LocalText("CProxyListViewItem.TypeList.NoProxy", "No proxy").c_str()));
  for (DWORD index = 0; index < info->GetTypeCount(); ++index)
    SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(info->GetType(static_cast<LONG>(index))->GetName().c_str()));
  if (info->GetSelectedType() == CProxyInfo::kNoType) {
    SendMessageA(types, CB_SETCURSEL, 0, 0);
    SetWindowTextA(m_Controls[kServer], "");
    SetWindowTextA(m_Controls[kPort], "");
    m_LastPort.clear();
  } else {
    // For example, selected type 1 is shown by entry 2; Store subtracts the one again.
    SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(info->GetSelectedType() + 1), 0);
    SetWindowTextA(m_Controls[kServer], info->GetServer().c_str());
    // Recorded before the text is written, so the change notice caused by the writing finds the
    // same port in FilterPort and does not count as an edit.
    m_LastPort = info->GetPort() == CProxyInfo::kNoPort ? std::string() : std::to_string(info->GetPort());
    SetWindowTextA(m_Controls[kPort], m_LastPort.c_str());
  }
  UpdateEnabling();
}

// CB_GETCURSEL gives -1 when nothing is selected and 0 for "No proxy"; both empty and disable the
// two fields. Choosing "No proxy" therefore discards the server and port typed so far.
void CProxyListViewItem::UpdateEnabling() {
  const LRESULT selection = SendMessageA(m_Controls[kType], CB_GETCURSEL, 0, 0);
  const bool proxy = selection > 0;
  if (!proxy) {
    // Emptying a field sends its own EN_CHANGE, so one choice in the type list can call the
    // changed callback more than once. The callback has to cope with repeats.
    SetWindowTextA(m_Controls[kServer], "");
    SetWindowTextA(m_Controls[kPort], "");
  }
  EnableWindow(m_Controls[kServer], proxy);
  EnableWindow(m_Controls[kPort], proxy);
}

// CBN_SELCHANGE comes from the user's choice and not from CB_SETCURSEL, so filling the list in Set
// does not pass through the first branch.
void CProxyListViewItem::OnCommand(UINT notifyCode, HWND control) {
  if (control == m_Controls[kType] && notifyCode == CBN_SELCHANGE) {
    UpdateEnabling();
    if (m_View) m_View->NotifyChanged();
  } else if (control == m_Controls[kServer] && notifyCode == EN_CHANGE) {
    if (m_View) m_View->NotifyChanged();
  } else if (control == m_Controls[kPort] && notifyCode == EN_CHANGE) {
    if (FilterPort() && m_View) m_View->NotifyChanged();
  }
}

bool CProxyListViewItem::FilterPort() {
  const std::string typed = GetFieldText(m_Controls[kPort]);
  const std::string digits = DigitsOf(typed);
  // Writing the digits back sends its own change notice, which finds
  // nothing left to remove.
  if (digits != typed) WriteDigitsBack(m_Controls[kPort], typed);
  // Compared only after the digits were written back. If the last port was "8" and "80a" is
  // pasted, the nested notice already records "80" and reports it, so this outer call finds no
  // difference and the edit is reported once.
  const bool changed = digits != m_LastPort;
  m_LastPort = digits;
  return changed;
}

// Works from the controls alone, so edits reach the info only here. A row without an info, or a
// list without a selection, leaves the stored setting untouched.
void CProxyListViewItem::Store() {
  if (!m_Info) return;
  const LRESULT selection = SendMessageA(m_Controls[kType], CB_GETCURSEL, 0, 0);
  if (selection == CB_ERR) return;
  if (selection == 0) {
    m_Info->SelectNone();
    return;
  }
  std::string port = GetFieldText(m_Controls[kPort]);
  // For a text of blanks only, this erases everything, and the next line then works on an empty
  // string.
  port.erase(0, port.find_first_not_of(" \t"));
  port.erase(port.find_last_not_of(" \t") + 1);
  // Digits only (the field filters what is typed); a number past the range
  // of a port is no port.
  const unsigned long number = port.empty() ? 0 : std::strtoul(port.c_str(), nullptr, 10);
  // "8080" gives 8080, while an empty field and "70000" both give kNoPort. A number too long for
  // strtoul comes back as its largest value, which is also past 65535.
  const LONG value = port.empty() || number > 65535 ? CProxyInfo::kNoPort : static_cast<LONG>(number);
  m_Info->Select(static_cast<LONG>(selection - 1), GetFieldText(m_Controls[kServer]).c_str(), value);
}

// Sets the smallest sizes of the row's items, which the grid then adds up, so it has to run before
// ComputeSize. Texts are measured in the server field, as the row's controls share one font.
void CProxyListViewItem::Measure() {
  HWND server = m_Controls[kServer];
  const int labelFont = TextExtent(m_Controls[kLabel], "Xg").cy;
  const int editFont = TextExtent(server, "Xg").cy;
  m_LabelHeight = labelFont;
  m_EditHeight = editFont + 2;
  // With a font 16 pixels high the edit is 18 high and the row 22, which leaves room for the frame
  // that PaintFrames draws outside the edit.
  const int rowHeight = std::max(editFont + 6, static_cast<int>(TextExtent(server, m_LabelText.c_str()).cy));
  m_Items[kLabel]->SetMinSize(TextExtent(server, m_LabelText.c_str()).cx, rowHeight);
  int widestType = 0;
  HWND types = m_Controls[kType];
  const int count = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
  for (int entry = 0; entry < count; ++entry) {
    char name[256] = "";
    SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(name));
    widestType = std::max(widestType, static_cast<int>(TextExtent(server, name).cx));
  }
  // The widest entry, the drop button and some slack: a 60 pixel text, a 17 pixel scroll bar and a
  // 22 pixel row give 60 + 17 + 88 = 165.
  m_Items[kType]->SetMinSize(widestType + GetSystemMetrics(SM_CXVSCROLL) + 4 * rowHeight, rowHeight);
  m_Items[kServer]->SetMinSize(TextExtent(server, "myproxy").cx + 4 * rowHeight, rowHeight);
  // Digits can differ in width in a proportional font, so the widest of several samples counts.
  int widestPort = 0;
  for (const char* sample : {"9999", "0000", "8888"})
    widestPort = std::max(widestPort, static_cast<int>(TextExtent(server, sample).cx));
  m_Items[kPort]->SetMinSize(widestPort + 4 * rowHeight, rowHeight);
}

// Item rectangles are in client window coordinates for the unscrolled grid; the offsets are zero
// or negative and shift the controls up and left.
void CProxyListViewItem::Position(int offsetX, int offsetY) {
  auto place = [&](HWND control, const RECT& item, int height) {
    // Centres the control in its row: a 16 pixel label in a 22 pixel item starts 3 pixels below
    // the item's top.
    const int top = item.top + (HeightOf(item) - height) / 2;
    SetWindowPos(control, nullptr, item.left + offsetX, top + offsetY, WidthOf(item), height, SWP_NOZORDER | SWP_SHOWWINDOW);
  };
  place(m_Controls[kLabel], m_Items[kLabel]->GetRect(), m_LabelHeight);
  const RECT type = m_Items[kType]->GetRect();
  // The height given to a drop-down list includes its opened part, so a 22 pixel row passes 132.
  // It is placed at the item's top, since centring that height would move the closed field out of
  // the row.
  SetWindowPos(m_Controls[kType], nullptr, type.left + offsetX, type.top + offsetY, WidthOf(type),
               kTypeDropFactor * HeightOf(type), SWP_NOZORDER | SWP_SHOWWINDOW);
  place(m_Controls[kServer], m_Items[kServer]->GetRect(), m_EditHeight);
  place(m_Controls[kPort], m_Items[kPort]->GetRect(), m_EditHeight);
}

// --- CProxyListView

CProxyListView::CProxyListView() = default;

CProxyListView::~CProxyListView() { Destroy(); }

// May be called again: the earlier windows, rows and layout go first. Each window's user data is
// set right after it is made, which turns on HandleMessage for it.
void CProxyListView::Create(CWindowHost& host, std::function<void()> changed, HWND parent, int idBase) {
  Destroy();
  RegisterProxyListClass();
  m_Host = &host;
  m_Changed = std::move(changed);
  m_IdBase = idBase;
  try {
    m_List = MakeViewWindow("Proxy List", parent, idBase, -100, -100);
    SetWindowLongPtrA(m_List, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_Client = MakeViewWindow("Proxy List Client", m_List, idBase + kClientId, 0, 0);
    SetWindowLongPtrA(m_Client, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The bars are children of the list window, so their scroll messages arrive there, whereas the
    // rows' controls report to the client window. Both end in the same HandleMessage.
    for (auto [bar, style, id] : {std::tuple{&m_VerticalBar, SBS_VERT, kVerticalBarId},
                                  std::tuple{&m_HorizontalBar, SBS_HORZ, kHorizontalBarId}}) {
      *bar = CreateWindowExA(0, "SCROLLBAR", "sb", WS_CHILD | style, 0, 0, 10, 10, m_List,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(idBase + id)), GetModuleHandleA(nullptr),
                             nullptr);
      if (!*bar) ThrowWindowError("WindowError.CreateScrollbar", "Error creating scrollbar.");
    }
    BuildLayout();
  } catch (CError*) {
    Destroy();
    throw;
  }
}

// The client beside the vertical bar, the horizontal bar below; the grid
// in the client: gaps between and around the four columns, only the
// server column taking spare width.
void CProxyListView::BuildLayout() {
  // Two separate trees: m_Outer divides the list window between client and bars, m_Grid arranges
  // the rows inside the client. The item pointers taken here belong to these trees and are cleared
  // with them in Destroy.
  m_Outer = std::make_unique<CLayoutBox>(CLayoutBox::kVertical, 1.0, 1.0);
  auto row = std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1.0, 1.0);
  m_ClientItem = row->InsertChild(ProxyItem(0, 0, 1.0, 1.0));
  m_VerticalItem = row->InsertChild(ProxyItem(0, 0, 0, 1.0));
  m_Outer->InsertChild(std::move(row));
  m_HorizontalItem = m_Outer->InsertChild(ProxyItem(0, 0, 1.0, 0));
  m_Grid = std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1.0, 0);
  m_Grid->SetItem("|", ProxyItem(kGap, 1, 0, 0));
  // One gap before the first column and one after each of the four makes five, or 25 pixels of the
  // grid's width.
  m_Grid->AddItem("|", -1);
  for (int column = 0; column < CProxyListViewItem::kColumnCount; ++column) {
    auto box = std::make_unique<CLayoutBox>(CLayoutBox::kVertical, column == CProxyListViewItem::kServer ? 1.0 : 0, 0);
    box->SetItem("_", ProxyItem(1, kGap, 0, 0));
    m_Columns[static_cast<size_t>(column)] = static_cast<CLayoutBox*>(m_Grid->InsertChild(std::move(box)));
    m_Grid->AddItem("|", -1);
  }
}

// The rows go first because they hold pointers to the items in the columns. The columns are null
// before BuildLayout and after Destroy, hence the check.
void CProxyListView::DeleteRows() {
  m_Rows.clear();
  for (CLayoutBox* column : m_Columns)
    if (column) column->RemoveAll(true);
}

// Replaces the rows and drops edits not yet stored. Rows keep their info pointers after the lock
// is released, so the infos must live until the next Fill or Destroy. Layout must follow, as new
// controls are hidden and unplaced.
void CProxyListView::Fill(CProxyDataBase& proxies) {
  DeleteRows();
  m_Proxies = &proxies;
  if (!m_Client) return;
  CriticalSectionLock lock(proxies.GetLock());
  const DWORD count = proxies.GetCount();
  for (DWORD index = 0; index < count; ++index) {
    auto row = std::make_unique<CProxyListViewItem>();
    if (index > 0)
      for (CLayoutBox* column : m_Columns) column->AddItem("_", -1);
    // Each row gets a block of 16 ids. With a base of 100, row 2 starts at 100 + 16 + 32 = 148 and
    // its controls have 148, 152, 156 and 160.
    row->Create(this, m_Client, m_IdBase + kFirstRowId + kRowIdStep * static_cast<int>(index), m_Columns);
    // The row is not in m_Rows yet, so GetRow finds nothing for the change notices that filling
    // its fields sends, and they do not reach the changed callback.
    row->Set(proxies.GetInfo(index));
    m_Rows.push_back(std::move(row));
  }
}

CProxyListViewItem* CProxyListView::GetRow(int index) const {
  return index >= 0 && index < GetRowCount() ? m_Rows[static_cast<size_t>(index)].get() : nullptr;
}

// Rows are measured before the boxes, whose sizes derive from them. The client counts as 0 by 0
// and the grid is not part of m_Outer, so the needed size covers just the scroll bars, not all the
// rows.
void CProxyListView::Measure() {
  if (!m_Outer) return;
  for (const auto& row : m_Rows) row->Measure();
  m_VerticalItem->SetMinSize(GetSystemMetrics(SM_CXVSCROLL), 2 * GetSystemMetrics(SM_CYVSCROLL));
  m_HorizontalItem->SetMinSize(2 * GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL));
  m_ClientItem->SetMinSize(0, 0);
  m_Grid->ComputeSize();
  m_Outer->ComputeSize();
  m_NeededWidth = m_Outer->GetMinWidth();
  m_NeededHeight = m_Outer->GetMinHeight();
}

void CProxyListView::GetSize(int* width, int* height) {
  Measure();
  *width = m_NeededWidth;
  *height = m_NeededHeight;
}

// Decides which bars are needed, arranges both trees, then places the windows. It also scrolls
// back to the top left.
void CProxyListView::Layout(const RECT& rect) {
  if (!m_Outer || !m_List) return;
  Measure();
  const int width = WidthOf(rect), height = HeightOf(rect);
  const int gridWidth = m_Grid->GetMinWidth(), gridHeight = m_Grid->GetMinHeight();
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
  int availableHeight = height;
  int availableWidth = width;
  // Each bar takes room from the other direction. For a 300 by 100 area, a 290 by 120 grid and 17
  // pixel bars, the width fits at first; the vertical bar then leaves 283, so the horizontal one
  // is needed too and the height drops to 83.
  bool horizontal = width < gridWidth;
  if (horizontal) availableHeight -= barHeight;
  const bool vertical = availableHeight < gridHeight;
  if (vertical) {
    availableWidth -= barWidth;
    if (availableWidth < gridWidth && !horizontal) {
      horizontal = true;
      availableHeight -= barHeight;
    }
  }
  // A bar that is not needed takes no room.
  m_VerticalItem->SetMinSize(vertical ? barWidth : 0, vertical ? 2 * GetSystemMetrics(SM_CYVSCROLL) : 0);
  m_HorizontalItem->SetMinSize(horizontal ? 2 * GetSystemMetrics(SM_CXHSCROLL) : 0, horizontal ? barHeight : 0);
  m_Outer->ComputeSize();
  m_Outer->Arrange(RECT{0, 0, width, height});
  const RECT client = m_ClientItem->GetRect();
  // The rows keep their size and start at the top; what does not fit is
  // scrolled to. (A box centres what is lower than it.)
  m_Grid->Arrange(RECT{0, 0, std::max(WidthOf(client), gridWidth), gridHeight});
  // How far the rows can move: in that example 120 - 83 = 37 down and 290 - 283 = 7 across.
  m_VerticalRange = vertical ? gridHeight - availableHeight : 0;
  m_HorizontalRange = horizontal ? gridWidth - availableWidth : 0;
  if (vertical) {
    SetScrollRange(m_VerticalBar, SB_CTL, 0, m_VerticalRange, TRUE);
    SetScrollPos(m_VerticalBar, SB_CTL, 0, TRUE);
    PlaceWindow(m_VerticalBar, m_VerticalItem->GetRect());
  } else {
    ShowWindow(m_VerticalBar, SW_HIDE);
  }
  if (horizontal) {
    SetScrollRange(m_HorizontalBar, SB_CTL, 0, m_HorizontalRange, TRUE);
    SetScrollPos(m_HorizontalBar, SB_CTL, 0, TRUE);
    PlaceWindow(m_HorizontalBar, m_HorizontalItem->GetRect());
  } else {
    ShowWindow(m_HorizontalBar, SW_HIDE);
  }
  m_VisibleWidth = availableWidth;
  m_VisibleHeight = availableHeight;
  PlaceWindow(m_Client, client);
  m_OffsetX = m_OffsetY = 0;
  for (const auto& row : m_Rows) row->Position(0, 0);
  MakeColours();
  // Shown last, so the children inside are already placed and the colours made when the list
  // becomes visible.
  PlaceWindow(m_List, rect);
}

// Frees the old brushes and pens before making new ones. With no skin loaded they stay null, and
// painting then does without background fill, frames and skin colours. The display lock is held
// while the skin is read.
void CProxyListView::MakeColours() {
  DeleteColours();
  if (!m_Host) return;  // not made yet
  DisplayLockScope lock;
  const CDDSkin& skin = m_Host->GetDDSkin();
  const CDDSkinColorSet& colours = skin.GetColorSet();
  if (!skin.IsLoaded() || !colours.IsCreated()) return;
  m_Background = CreateSolidBrush(colours.GetSourceColor(kListBackgroundColor));
  m_EditBackground = colours.GetSourceColor(kEditBackgroundColor);
  m_EditText = colours.GetSourceColor(kEditTextColor);
  m_EditBrush = CreateSolidBrush(m_EditBackground);
  m_ComboBackground = colours.GetSourceColor(kComboBackgroundColor);
  m_ComboText = colours.GetSourceColor(kComboTextColor);
  m_ComboBrush = CreateSolidBrush(m_ComboBackground);
  m_Light = CreatePen(PS_SOLID, 1, colours.GetSourceColor(kFrameLightColor));
  m_Shadow = CreatePen(PS_SOLID, 1, colours.GetSourceColor(kFrameShadowColor));
}

// Goes through pointers to the members so that each handle is also set to null, which is what the
// paint and colour handlers test.
void CProxyListView::DeleteColours() {
  for (HGDIOBJ* object : {reinterpret_cast<HGDIOBJ*>(&m_Background), reinterpret_cast<HGDIOBJ*>(&m_EditBrush),
                          reinterpret_cast<HGDIOBJ*>(&m_ComboBrush), reinterpret_cast<HGDIOBJ*>(&m_Light),
                          reinterpret_cast<HGDIOBJ*>(&m_Shadow)}) {
    if (*object) DeleteObject(*object);
    *object = nullptr;
  }
}

// Takes the lock once around all rows, so the settings are written as one step for others using
// that lock. Without a preceding Fill there is nothing to store.
void CProxyListView::StoreItems() {
  if (!m_Proxies) return;
  CriticalSectionLock lock(m_Proxies->GetLock());
  for (const auto& row : m_Rows) row->Store();
}

// Rows and their unsaved edits survive, so StoreItems still works afterwards. Layout is needed to
// show the view again, as it remakes the colours and positions.
void CProxyListView::Hide() {
  for (HWND window : {m_List, m_Client, m_VerticalBar, m_HorizontalBar})
    if (window) ShowWindow(window, SW_HIDE);
  DeleteColours();
  m_OffsetX = m_OffsetY = 0;
}

// Rows go while their parent window still exists, and children before the list window: destroying
// the list first would destroy them too and leave stale handles here. With m_Outer null, Measure
// and Layout do nothing.
void CProxyListView::Destroy() {
  DeleteRows();
  m_Outer.reset();
  m_Grid.reset();
  m_ClientItem = m_VerticalItem = m_HorizontalItem = nullptr;
  m_Columns.fill(nullptr);
  Hide();
  for (HWND* window : {&m_VerticalBar, &m_HorizontalBar, &m_Client, &m_List}) {
    if (*window) DestroyWindow(*window);
    *window = nullptr;
  }
  m_Proxies = nullptr;
}

// Scroll positions count up from 0 while the offsets are their negatives. One switch serves both
// directions because the left and right request codes have the same values as the up and down
// ones.
void CProxyListView::Scroll(bool vertical, int request, int thumb) {
  const int current = vertical ? -m_OffsetY : -m_OffsetX;
  const int page = vertical ? m_VisibleHeight : m_VisibleWidth;
  const int range = vertical ? m_VerticalRange : m_HorizontalRange;
  int target = current;
  switch (request) {
    case SB_LINEUP: target = current - kLineStep; break;
    case SB_LINEDOWN: target = current + kLineStep; break;
    case SB_PAGEUP: target = current - page; break;
    case SB_PAGEDOWN: target = current + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: target = thumb; break;
    default: return;
  }
  // With a range of 37, a line down from 30 aims at 50 and stops at 37. The inner max keeps the
  // upper bound from falling below the lower one.
  target = std::clamp(target, 0, std::max(range, 0));
  (vertical ? m_OffsetY : m_OffsetX) = -target;
  for (const auto& row : m_Rows) row->Position(m_OffsetX, m_OffsetY);
  SetScrollPos(m_VerticalBar, SB_CTL, -m_OffsetY, TRUE);
  SetScrollPos(m_HorizontalBar, SB_CTL, -m_OffsetX, TRUE);
  const RECT visible{0, 0, m_VisibleWidth, m_VisibleHeight};
  InvalidateRect(m_List, &visible, TRUE);
  // The edit frames are painted on the client window and do not move with the controls, so they
  // have to be drawn again.
  InvalidateRect(m_Client, nullptr, TRUE);
}

void CProxyListView::PaintFrames(HWND window) {
  PAINTSTRUCT ps;
  // Needed for the list window as well, though nothing is drawn there: without BeginPaint the area
  // stays invalid and WM_PAINT keeps coming.
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  if (window == m_Client && m_Light && m_Shadow) {
    for (const auto& row : m_Rows) {
      for (int column : {CProxyListViewItem::kServer, CProxyListViewItem::kPort}) {
        RECT place{};
        GetWindowRect(row->GetControl(column), &place);
        POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
        ScreenToClient(window, &corners[0]);
        ScreenToClient(window, &corners[1]);
        // The frame lies one pixel outside the control. The right and bottom of a window rectangle
        // are already just past it, so only left and top are moved.
        const int left = corners[0].x - 1, top = corners[0].y - 1, right = corners[1].x, bottom = corners[1].y;
        HGDIOBJ old = SelectObject(dc, m_Light);
        MoveToEx(dc, left, bottom, nullptr);
        LineTo(dc, left, top);
        LineTo(dc, right, top);
        SelectObject(dc, m_Shadow);
        LineTo(dc, right, bottom);
        LineTo(dc, left, bottom);
        // The old pen goes back before the next round, as a pen still selected into a context must
        // not be deleted.
        SelectObject(dc, old);
      }
    }
  }
  EndPaint(window, &ps);
}

LRESULT CProxyListView::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintFrames(window);
      return 0;
    case WM_ERASEBKGND: {
      // Returning 0 tells Windows that the background has not been erased.
      if (!m_Background) return 0;
      RECT client{};
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, m_Background);
      return 1;
    }
    case WM_COMMAND: {
      // The division undoes the numbering from Fill: with a base of 100, ids 148 to 160 give (id -
      // 116) / 16 = 2. Ids below the first row belong to the client and the bars, and GetRow
      // returns null past the last row.
      const int id = LOWORD(wParam);
      if (id >= m_IdBase + kFirstRowId)
        if (CProxyListViewItem* row = GetRow((id - m_IdBase - kFirstRowId) / kRowIdStep))
          row->OnCommand(HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      break;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The high word holds a position only for the thumb requests; Scroll ignores it for the
      // others.
      Scroll(message == WM_VSCROLL, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
      char name[16] = "";
      GetClassNameA(reinterpret_cast<HWND>(lParam), name, sizeof name);
      const bool combo = message == WM_CTLCOLORLISTBOX || std::string(name).rfind("COMBO", 0) == 0;
      // A disabled edit (no proxy chosen) asks as static text does: it
      // keeps the skin's edit colours rather than the system's light grey.
      if (message == WM_CTLCOLORSTATIC && std::string(name) != "STATIC" && std::string(name) != "EDIT") break;
      HBRUSH brush = combo ? m_ComboBrush : m_EditBrush;
      if (!brush) break;
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, combo ? m_ComboText : m_EditText);
      SetBkColor(dc, combo ? m_ComboBackground : m_EditBackground);
      // Windows paints the control's background with the returned brush, and the view still owns
      // it. The text background colour set above matches it, so no differing boxes appear behind
      // the letters.
      return reinterpret_cast<LRESULT>(brush);
    }
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
