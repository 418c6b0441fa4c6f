/*
 * Edits the default connection time-out, the proxy list and one check box that applies to the
 * proxies as a group. The edit field and the proxy list are created in Create and live until
 * Destroy, while the labels and the check box are made in Show and removed in Hide. Show fills the
 * list, measures, arranges, creates the drawn controls and then calls LoadValues, which sets
 * m_Loaded; until that has happened Apply stores nothing. User edits reach the options window
 * through MarkChanged, and m_Writing keeps the page's own writes to the field from counting as
 * edits. Rows go back to the proxy database in both Hide and Apply, but SaveProxyData is called in
 * Apply alone.
 */
#include "windows/options/NetworkOptionsPage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "display/controls/DDButtons.h"
#include "display/controls/DDTextControls.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/WindowsError.h"
#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/Error.h"
#include "playback/data/DataSystem.h"
#include "playback/proxy/ProxyDataBase.h"
#include "windows/options/FieldText.h"
#include "windows/options/OptionsWindow.h"

TWL_IMPLEMENT_CLASS(CNetworkOptionsPage, COptionsPage)

namespace {

constexpr int kNetworkMarginWidth = 10;
constexpr int kNetworkMarginHeight = 8;
// Used when no device context can be had or the text measurement fails.
constexpr int kTimeoutFallbackWidth = 50;
// An edit's text starts 2 pixels in from either side, and the caret takes
// one more after the last character.
constexpr int kEditTextRoom = 2 + 2 + 1;

struct NetworkTexts {
  CStr timeoutLabel = LocalText("CNetworkOptionsPage.DefaultConnectionTimeoutLabel", "Default connection timeout (sec):");
  CStr header = LocalText("CNetworkOptionsPage.ProxyServersHeader", "--- Proxy Servers ---");
  CStr ignoreLocal = LocalText("CNetworkOptionsPage.IgnoreProxyForLocal", "Ignore proxy for local addresses");
};

// Built on the first call and kept until the program ends, so the c_str() pointers handed to
// measuring and control creation stay valid.
const NetworkTexts& NetworkPageTexts() {
  static const NetworkTexts texts;
  return texts;
}

std::unique_ptr<CLayoutItem> NetworkItem(INT width, INT height, double horizontal, double vertical) {
  return std::make_unique<CLayoutItem>(width, height, horizontal, vertical);
}

}  // namespace

CNetworkOptionsPage::CNetworkOptionsPage(CDataSystem* data)
    : COptionsPage(LocalText("CNetworkOptionsPage.Caption", "Network")), m_Data(data) {
  // Does the text lookups while the page is constructed; later calls just return the finished
  // object.
  NetworkPageTexts();
}

// Covers an owner that did not call Destroy. After an earlier Destroy, m_TimeoutField is null and
// the window is not destroyed twice.
CNetworkOptionsPage::~CNetworkOptionsPage() { CNetworkOptionsPage::Destroy(); }

DWORD CNetworkOptionsPage::TimeoutOfText(const std::string& text) {
  // Seconds times 1000 must fit 32 bits: a larger number would wrap to a
  // tiny time-out, so it stops at the largest that fits.
  unsigned long long seconds = 0;
  for (char c : text) {
    // Other characters are skipped, so "1a2" reads as 12. The cast matters because isdigit is
    // undefined for negative char values.
    if (!std::isdigit(static_cast<unsigned char>(c))) continue;
    // The cap is applied after every digit, so the running value stays small however long the text
    // is. "5000000" reaches 500000, then 5000000, which is cut to 4294967 and returned as
    // 4294967000, just below the 32-bit limit of 4294967295.
    seconds = std::min<unsigned long long>(seconds * 10 + static_cast<unsigned>(c - '0'), kLargestTimeout);
  }
  if (seconds == 0) seconds = 1;
  return static_cast<DWORD>(seconds * 1000);
}

void CNetworkOptionsPage::Create(COptionsWindow* window, int index) {
  COptionsPage::Create(window, index);
  try {
    m_ProxyList.Create(
        Host(), [this] { MarkChanged(); }, GetWindowHandle(), GetIdBase() + kProxyListId);
    // The size here is a placeholder; Show moves the field to its place in the layout. Without
    // WS_VISIBLE it starts hidden.
    m_TimeoutField = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 10, 10, GetWindowHandle(),
                                     reinterpret_cast<HMENU>(static_cast<uintptr_t>(GetIdBase() + kTimeoutId)),
                                     GetModuleHandleA(nullptr), nullptr);
    if (!m_TimeoutField)
      ThrowError<CWindowsError>("WindowError.Caption", "Window error", "WindowError.CreateEdit",
                                "Error creating edit control");
    SendMessageA(m_TimeoutField, WM_SETFONT, reinterpret_cast<WPARAM>(Host().GetControlFont()), FALSE);
    BuildLayout();
  } catch (CError*) {
    // A failure halfway undoes whatever was already made, then passes the same error object on;
    // the caller that catches it has to dispose of it.
    Destroy();
    throw;
  }
  // The field is still empty here. Apply would read that as 1 second, so it must wait for
  // LoadValues.
  m_Loaded = false;
}

// The time-out row, the header, the proxy list taking the spare room, and
// the check box between two stretching gaps.
void CNetworkOptionsPage::BuildLayout() {
  m_Layout = std::make_unique<CLayoutBox>(CLayoutBox::kVertical, 1.0, 1.0);
  // Keeps a 5 pixel high spacer under the name "_", which the AddItem calls below use between the
  // rows.
  m_Layout->SetItem("_", NetworkItem(1, 5, 1.0, 0));
  auto timeoutRow = std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1.0, 0);
  // InsertChild hands back a plain pointer to the item. The page keeps these to set minimum sizes
  // and read rectangles, while the boxes own the items.
  m_TimeoutLabelItem = timeoutRow->InsertChild(NetworkItem(1, 1, 0, 0));
  timeoutRow->InsertChild(NetworkItem(5, 1, 0, 0));
  m_TimeoutItem = timeoutRow->InsertChild(NetworkItem(1, 1, 0, 0));
  // The stretching item takes the spare width of the row, so the label and the field stay together
  // at the left at their minimum widths.
  timeoutRow->InsertChild(NetworkItem(1, 1, 1.0, 0));
  m_Layout->InsertChild(std::move(timeoutRow));
  m_Layout->AddItem("_", -1);
  m_HeaderItem = m_Layout->InsertChild(NetworkItem(1, 1, 1.0, 0));
  m_Layout->AddItem("_", -1);
  // The single child with a vertical weight other than 0; a second one would share the spare
  // height with the list.
  m_ListItem = m_Layout->InsertChild(NetworkItem(1, 1, 1.0, 1.0));
  m_Layout->AddItem("_", -1);
  auto boxRow = std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1.0, 0);
  boxRow->InsertChild(NetworkItem(1, 1, 1.0, 0));
  m_IgnoreItem = boxRow->InsertChild(NetworkItem(1, 1, 0, 0));
  boxRow->InsertChild(NetworkItem(1, 1, 1.0, 0));
  m_Layout->InsertChild(std::move(boxRow));
}

void CNetworkOptionsPage::Destroy() {
  COptionsPage::Destroy();
  m_Layout.reset();
  // These point into the layout just released and must be cleared with it.
  m_TimeoutLabelItem = m_TimeoutItem = m_HeaderItem = m_ListItem = m_IgnoreItem = nullptr;
  m_ProxyList.Destroy();
  if (m_TimeoutField) DestroyWindow(m_TimeoutField);
  m_TimeoutField = nullptr;
  m_Loaded = false;
}

// Sets the minimum size of each item from its text or control, then lets the layout add them up.
// Without a layout m_Width and m_Height keep their last values, 0 for a page that was never
// created.
void CNetworkOptionsPage::CalcSize() {
  if (!m_Layout) return;
  const CSkinText text = Text();
  const NetworkTexts& texts = NetworkPageTexts();
  {
    DisplayLockScope lock;
    const int fontHeight = text.GetFontHeight(0);
    m_TimeoutLabelItem->SetMinSize(text.GetTextWidth(0, texts.timeoutLabel.c_str()), fontHeight);
    m_HeaderItem->SetMinSize(text.GetTextWidth(0, texts.header.c_str()), fontHeight);
    SkinControlStyle style{};
    text.GetSkinControlStyle(&style);
    int width = 1, height = 1;
    const char* boxTexts[] = {texts.ignoreLocal.c_str()};
    text.MeasureTextExtent(style, 1, boxTexts, &width, &height, kNetworkMarginWidth, kNetworkMarginHeight);
    m_IgnoreItem->SetMinSize(width, height);
  }
  int listWidth = 0, listHeight = 0;
  m_ProxyList.GetSize(&listWidth, &listHeight);
  // An empty list may report 0, so each side is kept at 1 or more.
  m_ListItem->SetMinSize(std::max(listWidth, 1), std::max(listHeight, 1));
  int fieldWidth = kTimeoutFallbackWidth;
  // Measures with the field's own font, since a new device context has the system font selected.
  // The old font goes back before the context is released. If "99" is 14 pixels wide, the field
  // becomes 14 + 5 = 19; longer numbers scroll, thanks to ES_AUTOHSCROLL.
  if (HDC dc = GetDC(m_TimeoutField)) {
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(m_TimeoutField, WM_GETFONT, 0, 0)));
    SIZE size{};
    // Two digits inside the edit's own margins, with the caret beside them.
    if (GetTextExtentPoint32A(dc, "99", 2, &size) && size.cx > 0) fieldWidth = size.cx + kEditTextRoom;
    SelectObject(dc, old);
    ReleaseDC(m_TimeoutField, dc);
  }
  m_TimeoutItem->SetMinSize(fieldWidth, CAuxWindow::CalcSize(m_TimeoutField) + 2);
  m_Layout->ComputeSize();
  m_Width = m_Layout->GetMinWidth();
  m_Height = m_Layout->GetMinHeight();
}

void CNetworkOptionsPage::GetSize(int* width, int* height) {
  CalcSize();
  *width = m_Width;
  *height = m_Height;
}

// The order matters: the list is filled before CalcSize asks for its size, Arrange needs the
// minimum sizes from CalcSize, and the controls are created from the rectangles Arrange has set.
// LoadValues comes after them because it sets the state of the new check box.
void CNetworkOptionsPage::Show(int x, int y, int width, int height) {
  COptionsWindow* window = GetWindow();
  if (!window || !m_Layout) return;
  if (m_Data) m_ProxyList.Fill(m_Data->GetProxyDataBase());
  CalcSize();
  m_Layout->Arrange(RECT{x, y, x + width, y + height});
  const NetworkTexts& texts = NetworkPageTexts();
  {
    DisplayLockScope lock;
    const RECT labelRect = m_TimeoutLabelItem->GetRect();
    const RECT headerRect = m_HeaderItem->GetRect();
    const RECT boxRect = m_IgnoreItem->GetRect();
    m_TimeoutLabel = window->CreateLabel(GetIdBase() + kTimeoutLabelId, texts.timeoutLabel.c_str(), &labelRect, -1);
    m_Header = window->CreateLabel(GetIdBase() + kProxyHeaderId, texts.header.c_str(), &headerRect, -1);
    if (m_Header) m_Header->SetAlignment(CDDLabel::kCentre);
    SkinControlStyle style{};
    Text().GetSkinControlStyle(&style);
    // The cast is unchecked: it holds only while CreateButton returns a CDDToggleButton for these
    // arguments.
    m_IgnoreLocal = static_cast<CDDToggleButton*>(
        window->CreateButton(GetIdBase() + kIgnoreLocalId, texts.ignoreLocal.c_str(), &boxRect, style, true));
    if (m_IgnoreLocal) m_IgnoreLocal->CreateFocusWindow(window->GetWindowHandle(), 1);
  }
  m_ProxyList.Layout(m_ListItem->GetRect());
  const RECT fieldRect = m_TimeoutItem->GetRect();
  CWindow::SetWindowRect(m_TimeoutField, &fieldRect, nullptr);
  window->SetControlColor(m_ProxyList.GetListWindow(), CAuxWindow::kControlColors, 0);
  window->SetControlColor(m_TimeoutField, CAuxWindow::kEditColors, 0);
  LoadValues();
  COptionsPage::Show(x, y, width, height);
}

void CNetworkOptionsPage::LoadValues() {
  if (!m_Data) return;
  char seconds[16];
  // Whole seconds are shown and the rest is dropped: 30000 gives "30", 2500 gives "2".
  std::snprintf(seconds, sizeof seconds, "%lu",
                static_cast<unsigned long>(m_Data->GetDefaultConnectionTimeout() / 1000));
  // Setting the text of a single-line edit sends EN_CHANGE before the call returns. Without the
  // flag, merely showing the page would mark it as changed.
  m_Writing = true;
  SetWindowTextA(m_TimeoutField, seconds);
  m_Writing = false;
  if (m_IgnoreLocal) {
    CProxyDataBase& proxies = m_Data->GetProxyDataBase();
    // Held over both the count and the read of entry 0, so the entry cannot go away in between for
    // others who take this lock.
    CriticalSectionLock lock(proxies.GetLock());
    const bool any = proxies.GetCount() > 0;
    m_IgnoreLocal->SetDisabled(any ? 0 : 1);
    // The first proxy's option stands for the whole group, as Apply writes one value to every
    // entry. With no proxies the box is disabled and unchecked, and entry 0 is not touched.
    m_IgnoreLocal->SetChecked(any && proxies.GetInfo(0)->GetOption() ? 1 : 0);
    m_IgnoreLocal->Invalidate(nullptr);
  }
  m_Loaded = true;
}

void CNetworkOptionsPage::Hide() {
  if (COptionsWindow* window = GetWindow()) {
    if (m_TimeoutLabel) window->GetControls().Remove(m_TimeoutLabel, true);
    if (m_Header) window->GetControls().Remove(m_Header, true);
    if (m_IgnoreLocal) window->GetControls().Remove(m_IgnoreLocal, true);
    window->RemoveControlColor(m_ProxyList.GetListWindow());
    window->RemoveControlColor(m_TimeoutField);
  }
  // The controls were handed to Remove, so the old pointers must not be used again; the next Show
  // makes new ones.
  m_TimeoutLabel = m_Header = nullptr;
  m_IgnoreLocal = nullptr;
  // The rows' edits stay in the database until Apply stores them.
  m_ProxyList.StoreItems();
  m_ProxyList.Hide();
  if (m_TimeoutField) ShowWindow(m_TimeoutField, SW_HIDE);
  COptionsPage::Hide();
}

void CNetworkOptionsPage::MarkChanged() {
  if (COptionsWindow* window = GetWindow()) window->SetModified(GetIndex());
}

void CNetworkOptionsPage::OnControlClicked(CDDControl* control) {
  // The time-out field has the same id but reports through OnCommand, so the two do not get mixed
  // up.
  if (control->GetId() == GetIdBase() + kIgnoreLocalId) MarkChanged();
}

void CNetworkOptionsPage::OnCommand(UINT notifyCode, UINT id, HWND control) {
  if (notifyCode == EN_CHANGE && static_cast<int>(id) == GetIdBase() + kTimeoutId && !m_Writing) CheckTimeoutField();
}

// Only digits stay; a change that was only a rejected character is none.
void CNetworkOptionsPage::CheckTimeoutField() {
  const std::string text = GetFieldText(m_TimeoutField);
  // Clearing the field counts as a change; TimeoutOfText turns the empty text into 1 second.
  if (text.empty()) {
    MarkChanged();
    return;
  }
  if (DigitsOf(text) != text) {
    // Writing the digits back raises EN_CHANGE again, and the flag stops OnCommand from coming
    // back in here.
    m_Writing = true;
    WriteDigitsBack(m_TimeoutField, text);
    m_Writing = false;
    return;
  }
  MarkChanged();
}

void CNetworkOptionsPage::Apply() {
  // Keeps a page that was not shown since Create from overwriting the stored time-out with the
  // value of an empty field.
  if (!m_Loaded || !m_Data) return;
  CDataSystem& data = *m_Data;
  data.SetDefaultConnectionTimeout(TimeoutOfText(GetFieldText(m_TimeoutField)));
  // Moves the rows' edits into the database first, so the option loop and the save below work on
  // the current entries.
  m_ProxyList.StoreItems();
  CProxyDataBase& proxies = data.GetProxyDataBase();
  if (m_IgnoreLocal && !m_IgnoreLocal->IsDisabled()) {
    const bool on = m_IgnoreLocal->IsChecked() != 0;
    // The lock ends with this block and is not held by this method while SaveProxyData runs.
    CriticalSectionLock lock(proxies.GetLock());
    for (DWORD index = 0; index < proxies.GetCount(); ++index) proxies.GetInfo(index)->SetOption(on);
  }
  try {
    data.SaveProxyData();
  } catch (CError* error) {
    // A failed save is logged and goes no further: the caller is not told, and the new values stay
    // set in the data system. The error arrives as a pointer, so it is disposed of here.
    LogFormat(LOG_CATEGORY_ERROR, "%s\n%s\n", error->GetCaption().c_str(), error->GetText().c_str());
    DisposeError(error);
  }
}
