/*
 * Shows plug-in objects as list rows and passes the page's buttons on to the selected one. The
 * first class fills rows and handles Configure and More Info. The second adds a row for the
 * current object and an Activate button. Layout items are made in Create, measured in CalcSize and
 * read in Show, which makes the controls at the resulting rectangles. Hide removes those controls
 * again, while the layout items stay for the next Show. Derived pages supply the current object's
 * name and the activation itself.
 */
#include "windows/options/ConfigurableObjectOptionsPage.h"

#include <algorithm>

#include "display/auxwindow/AuxMessageBox.h"
#include "display/controls/DDButtons.h"
#include "display/controls/DDTextControls.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/objects/ConfigurableObject.h"
#include "windows/options/OptionsWindow.h"

TWL_IMPLEMENT_CLASS(CConfigurableObjectOptionsPage, CModuleOptionsPage)
TWL_IMPLEMENT_CLASS(CCurrentObjectOptionsPage, CConfigurableObjectOptionsPage)

namespace {

// Extra width and height passed along when the Activate button's text is measured.
constexpr int kActivateMarginWidth = 10;
constexpr int kActivateMarginHeight = 8;

std::unique_ptr<CLayoutItem> CurrentRowItem(INT width, INT height, double horizontal, double vertical) {
  return std::make_unique<CLayoutItem>(width, height, horizontal, vertical);
}

}  // namespace

// --- CConfigurableObjectOptionsPage

void CConfigurableObjectOptionsPage::Create(COptionsWindow* window, int index) {
  CModuleOptionsPage::Create(window, index);
  // The resource number must be set before Create runs. With zero no icon is loaded and a null
  // handle goes to HOST_AddIcon.
  HICON icon = m_IconResource ? LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_IconResource)) : nullptr;
  // SetObjectItem uses this index for objects that have no image of their own.
  m_DefaultImage = hostapi::HOST_AddIcon(icon);
}

// `configure` selects the wording: true for the Configure button, false for More Info.
void CConfigurableObjectOptionsPage::ShowNoSelection(bool configure) {
  AuxMessageBox(Host(), GetWindowHandle(), NoSelectionLongText(configure, m_ObjectType).c_str(),
                NoSelectionShortText(configure, m_ObjectType).c_str(), MB_ICONEXCLAMATION);
}

void CConfigurableObjectOptionsPage::Configure() {
  if (CConfigurableObject* object = GetSelectedObject()) object->Configure(GetWindowHandle());
  else ShowNoSelection(true);
}

void CConfigurableObjectOptionsPage::MoreInfo() {
  if (CConfigurableObject* object = GetSelectedObject()) object->ShowInfo(GetWindowHandle());
  else ShowNoSelection(false);
}

void CConfigurableObjectOptionsPage::UpdateDescription() {
  CConfigurableObject* object = GetSelectedObject();
  // With nothing selected the description is emptied, so the text of an earlier selection does not
  // linger.
  GetModuleList().SetDescription(object ? object->GetDescription() : "");
}

void CConfigurableObjectOptionsPage::UpdateConfigureButton() {
  CConfigurableObject* object = GetSelectedObject();
  // Enabled only for a selected object that has a configuration dialog; no selection disables it
  // too.
  SetButtonEnabled(GetConfigureButton(), object && object->HasConfigure());
}

void CConfigurableObjectOptionsPage::UpdateMoreInfoButton() {
  CConfigurableObject* object = GetSelectedObject();
  SetButtonEnabled(GetMoreInfoButton(), object && object->HasInfo());
}

// The row stores the bare object pointer and does not own it, so the object must outlive its row.
// A missing list, a null object or a negative row changes nothing.
void CConfigurableObjectOptionsPage::SetObjectItem(CConfigurableObject* object, int row) {
  HWND list = GetModuleList().GetListHandle();
  if (!list || !object || row < 0) return;
  const int image = object->GetImageIndex();
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = row;
  item.pszText = const_cast<char*>(object->GetName() ? object->GetName() : "");
  // A negative image index means the object has none, and the page's default image stands in.
  item.iImage = image < 0 ? m_DefaultImage : image;
  item.lParam = reinterpret_cast<LPARAM>(object);
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // With 3 rows, row 3 is inserted at the end and row 1 is overwritten. Filling a list from row 0
  // upwards therefore appends each new object and refreshes those already there.
  SendMessageA(list, row >= count ? LVM_INSERTITEMA : LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// --- CCurrentObjectOptionsPage

CCurrentObjectOptionsPage::CCurrentObjectOptionsPage()
    : m_ButtonText(LocalText("CCurrentObjectsOptionsPage.ActivateButtonText", "Activate")) {}

// The current object's row goes on top of the page; the Activate button
// joins the row of buttons before Configure.
void CCurrentObjectOptionsPage::Create(COptionsWindow* window, int index) {
  // The base call comes first because the layout and the button row used below belong to the base
  // page.
  CConfigurableObjectOptionsPage::Create(window, index);
  CLayoutBox* layout = GetLayout();
  CLayoutBox* buttons = GetButtonRow();
  if (!layout || !buttons) return;
  auto row = std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1.0, 0.0);
  // The row owns its items through unique pointers, and the raw pointers kept here are for
  // measuring and placing only. They are valid only as long as the layout that receives the row.
  m_LabelItem = row->InsertChild(CurrentRowItem(1, 1, 0, 0));
  m_NameItem = row->InsertChild(CurrentRowItem(1, 1, 1.0, 0));
  // Position 0 pushes the existing content down, and the two items added next separate the row
  // from it.
  m_CurrentRow = static_cast<CLayoutBox*>(layout->InsertChild(std::move(row), 0));
  layout->AddItem("_", 1);
  layout->AddItem("_", 2);
  // Position 1 puts Activate behind the first child of the button row; the item added at 2 then
  // parts it from what follows.
  m_ButtonItem = buttons->InsertChild(CurrentRowItem(1, 1, 0, 0), 1);
  buttons->AddItem("_", 2);
}

// Works in two passes. The label row is measured before the base page so that its size is counted.
// The Activate button is matched with Configure afterwards, and the layout is computed again
// because both minimum sizes may have changed.
void CCurrentObjectOptionsPage::CalcSize() {
  if (!m_LabelItem || !m_NameItem || !m_ButtonItem) {
    CConfigurableObjectOptionsPage::CalcSize();
    return;
  }
  const CSkinText text = Text();
  int buttonWidth = 1, buttonHeight = 1;
  {
    DisplayLockScope lock;
    m_LabelItem->SetMinSize(text.GetTextWidth(0, m_LabelText.c_str()), text.GetFontHeight(0));
    // The name changes with the current object, so it asks for a width of 1 and relies on its
    // horizontal factor of 1.0 for more room. Its height comes from font 1, the font its label is
    // created with.
    m_NameItem->SetMinSize(1, text.GetFontHeight(1));
    SkinControlStyle style{};
    text.GetSkinControlStyle(&style);
    const char* texts[] = {m_ButtonText.c_str()};
    text.MeasureTextExtent(style, 1, texts, &buttonWidth, &buttonHeight, kActivateMarginWidth, kActivateMarginHeight);
  }
  CConfigurableObjectOptionsPage::CalcSize();
  CLayoutItem* configure = GetConfigureItem();
  // Both buttons take the larger width and the larger height: 70 by 25 and 85 by 23 give 85 by 25
  // for each.
  const int width = std::max(buttonWidth, configure->GetMinWidth());
  const int height = std::max(buttonHeight, configure->GetMinHeight());
  m_ButtonItem->SetMinSize(width, height);
  configure->SetMinSize(width, height);
  GetLayout()->ComputeSize();
  SetSize(GetLayout()->GetMinWidth(), GetLayout()->GetMinHeight());
}

void CCurrentObjectOptionsPage::Show(int x, int y, int width, int height) {
  // The base page is shown first; the item rectangles are read after that.
  CConfigurableObjectOptionsPage::Show(x, y, width, height);
  COptionsWindow* window = GetWindow();
  if (!window || !m_LabelItem) return;
  {
    DisplayLockScope lock;
    const RECT labelRect = m_LabelItem->GetRect();
    const RECT nameRect = m_NameItem->GetRect();
    const RECT buttonRect = m_ButtonItem->GetRect();
    m_CurrentLabel = window->CreateLabel(GetIdBase() + kCurrentLabelId, m_LabelText.c_str(), &labelRect, -1);
    // Created empty, because UpdateCurrentObject below writes the name into it.
    m_CurrentName = window->CreateLabel(GetIdBase() + kCurrentNameId, "", &nameRect, 1);
    SkinControlStyle style{};
    Text().GetSkinControlStyle(&style);
    m_ActivateButton = static_cast<CDDButtonBase*>(
        window->CreateButton(GetIdBase() + kActivateId, m_ButtonText.c_str(), &buttonRect, style, false));
    if (m_ActivateButton) m_ActivateButton->CreateFocusWindow(window->GetWindowHandle(), 1);
  }
  // Both calls need the controls made above, and they run after the display lock has been
  // released.
  UpdateCurrentObject();
  UpdateActivateButton();
}

void CCurrentObjectOptionsPage::Hide() {
  CConfigurableObjectOptionsPage::Hide();
  if (COptionsWindow* window = GetWindow()) {
    if (m_CurrentLabel) window->GetControls().Remove(m_CurrentLabel, true);
    if (m_CurrentName) window->GetControls().Remove(m_CurrentName, true);
    if (m_ActivateButton) window->GetControls().Remove(m_ActivateButton, true);
  }
  // Cleared even without a window, so GetCurrentNameLabel returns null while the page is hidden
  // and callers can test for that.
  m_CurrentLabel = m_CurrentName = nullptr;
  m_ActivateButton = nullptr;
}

void CCurrentObjectOptionsPage::OnControlClicked(CDDControl* control) {
  CConfigurableObjectOptionsPage::OnControlClicked(control);
  // Control ids are relative to the page's base: with a base of 1000 the Activate button is 1232.
  if (control->GetId() == GetIdBase() + kActivateId) ActivateSelected();
}

// A double click selects the row and activates it in one step.
void CCurrentObjectOptionsPage::OnItemActivated(int row) {
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  // ActivateSelected takes no row and works on the selection, so the row must be selected before
  // the call.
  SendMessageA(GetModuleList().GetListHandle(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&state));
  ActivateSelected();
}

void CCurrentObjectOptionsPage::OnModuleSelected(int row) {
  CConfigurableObjectOptionsPage::OnModuleSelected(row);
  // The button follows each selection change, after the base page has handled it.
  UpdateActivateButton();
}

// A negative index means no row is selected, which leaves nothing to activate.
void CCurrentObjectOptionsPage::UpdateActivateButton() { SetButtonEnabled(m_ActivateButton, GetSelectedIndex() >= 0); }
