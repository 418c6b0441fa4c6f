/*
 * Runs a page made of a list of modules, a description field and the Configure and More Info
 * buttons. Create builds the layout and the list, which last until Destroy; Show arranges the
 * cells, makes the skinned labels and buttons, and has FillModuleList fill the list, and Hide
 * removes the skinned controls. List notices come in through OnNotify, which keeps m_SelectedIndex
 * in step with the list and refreshes the buttons and the description through OnModuleSelected.
 * What a row stands for is kept in its item data, where GetSelectedModule reads it.
 */
#include "windows/options/ModuleOptionsPage.h"

#include "display/controls/DDButtons.h"
#include "display/controls/DDTextControls.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "windows/options/OptionsWindow.h"

TWL_IMPLEMENT_CLASS(CModuleOptionsPage, COptionsPage)

namespace {

constexpr int kButtonMarginWidth = 10;
constexpr int kButtonMarginHeight = 8;
constexpr int kDescriptionLines = 3;
constexpr int kDescriptionPadding = 6;
constexpr int kNameColumnWidth = 200;

std::unique_ptr<CLayoutItem> ModuleItem(INT width, INT height, double horizontal, double vertical) {
  return std::make_unique<CLayoutItem>(width, height, horizontal, vertical);
}

CStr ConfigureText() { return LocalText("CModuleOptionsPage.Configure", "Configure"); }
CStr MoreInfoText() { return LocalText("CModuleOptionsPage.MoreInfo", "More Info"); }

}  // namespace

CModuleOptionsPage::CModuleOptionsPage() = default;

CModuleOptionsPage::~CModuleOptionsPage() { CModuleOptionsPage::Destroy(); }

void CModuleOptionsPage::Create(COptionsWindow* window, int index) {
  COptionsPage::Create(window, index);
  try {
    // Header, gap, list, gap, header, gap, description, gap; then the two
    // buttons spread with equal gaps.
    m_Layout = std::make_unique<CLayoutBox>(CLayoutBox::kVertical, 1.0, 1.0);
    m_Layout->SetItem("_", ModuleItem(1, 5, 1.0, 0));
    m_Layout->SetItem("t", ModuleItem(1, 1, 1.0, 0));
    // The cells come out as header 0, gap 1, list 2, gap 3, header 4, gap 5, description 6 and gap
    // 7, which gives the GetChild numbers below. "_" and "t" must be set beforehand, as the string
    // refers to them.
    m_Layout->Parse(-1, "t,_,(1 , 1),_,t,_,(1 , 0),_,", 1, 1, 1, 1);
    m_HeaderItems[0] = m_Layout->GetChild(0);
    m_ListItem = m_Layout->GetChild(2);
    m_HeaderItems[1] = m_Layout->GetChild(4);
    m_DescriptionItem = m_Layout->GetChild(6);
    auto row = std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1.0, 0.0);
    row->SetItem("_", ModuleItem(1, 1, 1.0, 0));
    // Here too the gaps count: the buttons are children 1 and 3.
    row->Parse(-1, "_,(0,0),_,(0,0),_", 1, 1, 1, 1);
    m_ConfigureItem = row->GetChild(1);
    m_MoreInfoItem = row->GetChild(3);
    // InsertChild takes over the row and returns it as a plain pointer, so m_ButtonRow and the two
    // button cells are valid only as long as m_Layout.
    m_ButtonRow = static_cast<CLayoutBox*>(m_Layout->InsertChild(std::move(row)));
    // Entry n here belongs to m_HeaderItems[n] and to m_LabelAlignments[n], as CalcSize and
    // CreateControls walk them with one index.
    m_LabelTexts = {LocalText("CModuleOptionsPage.ModuleListHeader", "---Module List---").c_str(),
                    LocalText("CModuleOptionsPage.ModuleDescriptionHeader", "---Module Description---").c_str()};
    m_LabelAlignments = {CDDLabel::kCentre, CDDLabel::kCentre};
    m_ModuleList.Create(Host(), GetWindowHandle(), GetIdBase() + kListId);
    const CStr name = LocalText("CModuleOptionsPage.ModuleList.NameColumn", "Name");
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = kNameColumnWidth;
    column.pszText = const_cast<char*>(name.c_str());
    SendMessageA(m_ModuleList.GetListHandle(), LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    m_ModuleList.GetList().SubclassHeader();
  } catch (CError*) {
    Destroy();
    throw;
  }
}

void CModuleOptionsPage::Destroy() {
  COptionsPage::Destroy();
  m_ModuleList.Destroy();
  m_Layout.reset();
  m_HeaderItems[0] = m_HeaderItems[1] = m_ListItem = m_DescriptionItem = nullptr;
  m_ButtonRow = nullptr;
  m_ConfigureItem = m_MoreInfoItem = nullptr;
  m_SelectedIndex = -1;
  m_LabelTexts.clear();
  m_LabelAlignments.clear();
  m_Labels.clear();
}

void CModuleOptionsPage::CalcSize() {
  if (!m_Layout) return;
  const CSkinText text = Text();
  {
    DisplayLockScope lock;
    const int labelHeight = text.GetFontHeight(0);
    for (size_t index = 0; index < m_LabelTexts.size(); ++index) {
      if (CLayoutItem* item = m_HeaderItems[index])
        item->SetMinSize(text.GetTextWidth(0, m_LabelTexts[index].c_str()), labelHeight);
    }
    SkinControlStyle style{};
    text.GetSkinControlStyle(&style);
    const CStr configure = ConfigureText(), moreInfo = MoreInfoText();
    const char* texts[] = {configure.c_str(), moreInfo.c_str()};
    int width = 1, height = 1;
    text.MeasureTextExtent(style, 2, texts, &width, &height, kButtonMarginWidth, kButtonMarginHeight);
    m_ConfigureItem->SetMinSize(width, height);
    m_MoreInfoItem->SetMinSize(width, height);
  }
  const int lineHeight = CAuxWindow::CalcSize(m_ModuleList.GetDescriptionHandle());
  // Room for three lines of text: a line height of 13 gives 3 * 13 + 6 = 45.
  if (m_DescriptionItem) m_DescriptionItem->SetMinSize(1, kDescriptionLines * lineHeight + kDescriptionPadding);
  m_Layout->ComputeSize();
  SetSize(m_Layout->GetMinWidth(), m_Layout->GetMinHeight());
}

void CModuleOptionsPage::GetSize(int* width, int* height) {
  CalcSize();
  *width = m_Width;
  *height = m_Height;
}

void CModuleOptionsPage::Show(int x, int y, int width, int height) {
  if (!m_Layout || !m_ListItem || !m_DescriptionItem || !m_ConfigureItem || !m_MoreInfoItem || !GetWindow()) return;
  // Hide sets both sizes to 0, so this measures again unless GetSize has been called since.
  if (m_Width == 0 && m_Height == 0) CalcSize();
  m_Layout->Arrange(RECT{x, y, x + width, y + height});
  // The order counts: the cells must be arranged before CreateControls reads their rectangles, and
  // the two updates run last, when both the buttons and the filled list are there.
  CreateControls();
  FillModuleList();
  UpdateConfigureButton();
  UpdateMoreInfoButton();
  COptionsPage::Show(x, y, width, height);
}

void CModuleOptionsPage::CreateControls() {
  COptionsWindow& window = *GetWindow();
  {
    DisplayLockScope lock;
    for (size_t index = 0; index < m_LabelTexts.size(); ++index) {
      const RECT rect = m_HeaderItems[index]->GetRect();
      CDDLabel* label = window.CreateLabel(GetIdBase() + static_cast<int>(index), m_LabelTexts[index].c_str(), &rect, -1);
      if (label) label->SetAlignment(m_LabelAlignments[index]);
      // A label that could not be made is stored as null as well, so that positions still match
      // m_LabelTexts; Hide skips the nulls.
      m_Labels.push_back(label);
    }
    SkinControlStyle style{};
    Text().GetSkinControlStyle(&style);
    const RECT configureRect = m_ConfigureItem->GetRect();
    const RECT moreInfoRect = m_MoreInfoItem->GetRect();
    m_ConfigureButton = static_cast<CDDButtonBase*>(
        window.CreateButton(GetIdBase() + kConfigureId, ConfigureText().c_str(), &configureRect, style, false));
    if (m_ConfigureButton) m_ConfigureButton->CreateFocusWindow(window.GetWindowHandle(), 1);
    m_MoreInfoButton = static_cast<CDDButtonBase*>(
        window.CreateButton(GetIdBase() + kMoreInfoId, MoreInfoText().c_str(), &moreInfoRect, style, false));
    if (m_MoreInfoButton) m_MoreInfoButton->CreateFocusWindow(window.GetWindowHandle(), 1);
    m_ModuleList.GetList().UpdateColors();
  }
  window.SetControlColor(m_ModuleList.GetDescriptionHandle(), CAuxWindow::kEditColors, 0);
  window.SetControlColor(m_ModuleList.GetListHandle(), CAuxWindow::kListColors, 0);
  const RECT listRect = m_ListItem->GetRect();
  const RECT descriptionRect = m_DescriptionItem->GetRect();
  CWindow::SetWindowRect(m_ModuleList.GetListHandle(), &listRect, nullptr);
  CWindow::SetWindowRect(m_ModuleList.GetDescriptionHandle(), &descriptionRect, nullptr);
}

void CModuleOptionsPage::Hide() {
  if (COptionsWindow* window = GetWindow()) {
    for (CDDLabel* label : m_Labels)
      if (label) window->GetControls().Remove(label, true);
    if (m_ConfigureButton) window->GetControls().Remove(m_ConfigureButton, true);
    if (m_MoreInfoButton) window->GetControls().Remove(m_MoreInfoButton, true);
    window->RemoveControlColor(m_ModuleList.GetDescriptionHandle());
    window->RemoveControlColor(m_ModuleList.GetListHandle());
  }
  m_Labels.clear();
  m_ConfigureButton = m_MoreInfoButton = nullptr;
  if (HWND list = m_ModuleList.GetListHandle()) ShowWindow(list, SW_HIDE);
  if (HWND description = m_ModuleList.GetDescriptionHandle()) ShowWindow(description, SW_HIDE);
  SetSize(0, 0);
  COptionsPage::Hide();
}

void CModuleOptionsPage::OnControlClicked(CDDControl* control) {
  const int id = control->GetId() - GetIdBase();
  if (id == kConfigureId) Configure();
  else if (id == kMoreInfoId) MoreInfo();
}

LRESULT CModuleOptionsPage::OnNotify(WPARAM id, NMHDR* header) {
  if (!header || static_cast<int>(id) != GetIdBase() + kListId) return 0;
  switch (header->code) {
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_RETURN) Configure();
      break;
    case NM_DBLCLK:
      // A double-click beside the rows comes with iItem -1 and is ignored.
      if (const int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem; row >= 0) OnItemActivated(row);
      break;
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      // An index of -1 stands for a change to all rows at once, and m_SelectedIndex uses -1 for no
      // selection, so such a notice must not reach the comparisons below.
      if (change->iItem < 0 || !(change->uChanged & LVIF_STATE)) break;
      const bool selected = change->uNewState & LVIS_SELECTED;
      // Going from row 2 to row 5, the notice that 2 lost its selection gives -1 and the one for 5
      // gives 5. Should 5 come first, the late notice for 2 matches no branch and the new
      // selection stands. Repeated notices for the same row are dropped too.
      if (change->iItem == m_SelectedIndex && !selected) OnModuleSelected(-1);
      else if (change->iItem != m_SelectedIndex && selected) OnModuleSelected(change->iItem);
      break;
    }
    default: break;
  }
  return 0;
}

void CModuleOptionsPage::OnModuleSelected(int row) {
  // Stored before the updates, so that GetSelectedModule answers for the new row if they ask it.
  m_SelectedIndex = row;
  UpdateConfigureButton();
  UpdateMoreInfoButton();
  UpdateDescription();
}

// Gives null without a selection, without a list, or when the row no longer exists. The pointer is
// the row's item data, so the code that fills the list has to put the module there.
void* CModuleOptionsPage::GetSelectedModule() const {
  if (m_SelectedIndex < 0 || !m_ModuleList.GetListHandle()) return nullptr;
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = m_SelectedIndex;
  if (!SendMessageA(m_ModuleList.GetListHandle(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<void*>(item.lParam);
}

void CModuleOptionsPage::SetButtonEnabled(CDDButtonBase* button, bool enabled) {
  // The buttons are null while the page is hidden, when there is nothing to change.
  if (!button) return;
  button->SetDisabled(enabled ? 0 : 1);
  button->Invalidate(nullptr);
}

// With the default text and the object type "visualizer", the result is "No visualizer selected".
// The flag chooses between two separately translated texts, though their defaults are the same.
CStr CModuleOptionsPage::NoSelectionShortText(bool configure, const CStr& objectType) {
  const CStr text = configure ? LocalText("CConfigurableOptionsPage.ConfigureNoSelection.Caption", "No %OBJECTTYPE% selected")
                              : LocalText("CConfigurableOptionsPage.MoreInfoNoSelection.Caption", "No %OBJECTTYPE% selected");
  return ReplacePlaceholder(text, {"%OBJECTTYPE%", objectType.c_str()});
}

CStr CModuleOptionsPage::NoSelectionLongText(bool configure, const CStr& objectType) {
  // The placeholder is replaced after the choice, so a translation of either text has to keep
  // %OBJECTTYPE% spelled this way.
  const CStr text =
      configure ? LocalText("CConfigurableOptionsPage.ConfigureNoSelection.Text",
                            "Please select the %OBJECTTYPE% you want to configure in from list at the top of the window.")
                : LocalText("CConfigurableOptionsPage.MoreInfoNoSelection.Text",
                            "Please select the %OBJECTTYPE% you want to see more info about from list at the top of "
                            "the window.");
  return ReplacePlaceholder(text, {"%OBJECTTYPE%", objectType.c_str()});
}
