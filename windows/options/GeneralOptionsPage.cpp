/*
 * Builds the page in two halves: Create makes the combo box and a layout tree of empty cells, and
 * Show measures and arranges those cells and puts skinned labels, check boxes and buttons in them.
 * Hide takes the skinned controls away again and clears the pointers, while the combo box and the
 * layout stay until Destroy. Clicks and combo changes come in through OnControlClicked and
 * OnCommand, which mark the page as modified or open another window; Apply later reads the
 * controls and hands their states to the settings. The Box order ties together the texts, ids,
 * layout cells, states and controls.
 */
#include "windows/options/GeneralOptionsPage.h"

#include <algorithm>
#include <string>

#include "app/about/AboutWindow.h"
#include "app/associations/FileAssociations.h"
#include "app/associations/FileExtensionDialog.h"
#include "app/core/System.h"
#include "app/ui/FullscreenModeSettings.h"
#include "app/ui/GeneralSettings.h"
#include "app/ui/MainWindowSet.h"
#include "app/ui/UserInterfaceDisplay.h"
#include "display/auxwindow/AuxMessageBox.h"
#include "display/controls/DDButtons.h"
#include "display/controls/DDTextControls.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/state/DisplayLock.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/errors/LocalText.h"
#include "foundation/log/LogWindow.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "playback/playersystem/PlayerSystem.h"
#include "windows/options/OptionsWindow.h"

TWL_IMPLEMENT_CLASS(CGeneralOptionsPage, COptionsPage)

namespace {

constexpr int kMarginWidth = 10;
constexpr int kMarginHeight = 8;
constexpr int kComboDropFactor = 6;
constexpr int kSkinBrowserWindowIndex = 3;

// The page's texts, fetched once per process.
struct GeneralTexts {
  CStr caption = LocalText("CGeneralOptionsPage.Caption", "General");
  CStr header = LocalText("CGeneralOptionsPage.PreferredFullscreenModeHeader", "---- Preferred Full-screen Mode ---");
  // In box order: docking, animation, update notification, tool tips, autorun.
  CStr boxes[CGeneralOptionsPage::kBoxCount] = {
      LocalText("CGeneralOptionsPage.CheckboxEnableWindowDocking", "Snap to windows"),
      LocalText("CGeneralOptionsPage.CheckBoxEnableWindowAnimation", "Enable window animation"),
      LocalText("CGeneralOptionsPage.CheckBoxEnableUpdateNotification", "Enable updated version notification"),
      LocalText("CGeneralOptionsPage.CheckBoxEnableTooltips", "Enable tool tips"),
      LocalText("CGeneralOptionsPage.CheckboxEnablePlayListCDAutorun", "Enable autorun for PlayList CDs"),
  };
  CStr buttons[CGeneralOptionsPage::kButtonCount] = {
      LocalText("CGeneralOptionsPage.ButtonChangeSkin", "Change Skin"),
      LocalText("CGeneralOptionsPage.ButtonShowLogWindow", "Show Log"),
      LocalText("CGeneralOptionsPage.ButtonAbout", "About Player"),
      LocalText("CGeneralOptionsPage.ButtonFileExtension", "File Associations"),
  };
  CStr currentMode = LocalText("CGeneralOptionsPage.FullscreenModes.Current", "Current desktop resolution (no change)");
  CStr otherMode = LocalText("CGeneralOptionsPage.FullscreenModes.Other", "%WIDTH% x %HEIGHT%, %BPP% bit color");
};

// The texts are fetched at the first call, when the first page is constructed, and not during
// static initialisation. They then stay as they are until the process ends.
const GeneralTexts& Texts() {
  static const GeneralTexts texts;
  return texts;
}

// Indexed by Box, like the texts above and the states in Show, so a new box needs its entry at the
// same place in each of them.
constexpr int kBoxIds[CGeneralOptionsPage::kBoxCount] = {
    CGeneralOptionsPage::kDockingId, CGeneralOptionsPage::kAnimationId, CGeneralOptionsPage::kUpdateNotificationId,
    CGeneralOptionsPage::kTooltipsId, CGeneralOptionsPage::kAutorunId};

std::unique_ptr<CLayoutItem> GeneralItem(INT width, INT height, double horizontal, double vertical) {
  return std::make_unique<CLayoutItem>(width, height, horizontal, vertical);
}

// A width of 0 marks the desktop's own mode and gets a fixed text. For 1024, 768 and 32 the
// default text becomes "1024 x 768, 32 bit color".
CStr ModeText(const FullscreenMode& mode) {
  if (mode.width == 0) return Texts().currentMode;
  CStr text = ReplacePlaceholder(Texts().otherMode, {"%WIDTH%", std::to_string(mode.width).c_str()});
  text = ReplacePlaceholder(text, {"%HEIGHT%", std::to_string(mode.height).c_str()});
  return ReplacePlaceholder(text, {"%BPP%", std::to_string(mode.bitsPerPixel).c_str()});
}

}  // namespace

CGeneralOptionsPage::CGeneralOptionsPage(CSystem* system, CPlayerSystem* players)
    : COptionsPage(Texts().caption), m_Players(players), m_System(system) {}

// The qualified name says outright that this class's Destroy runs, as virtual dispatch in a
// destructor would not reach a derived one.
CGeneralOptionsPage::~CGeneralOptionsPage() { CGeneralOptionsPage::Destroy(); }

void CGeneralOptionsPage::Create(COptionsWindow* window, int index) {
  COptionsPage::Create(window, index);
  try {
    // The 10 by 10 size is provisional, as Show places the box from the layout. Leaving out
    // CBS_SORT matters: the entries must keep the order they are added in, because their positions
    // serve as mode indexes.
    m_ComboBox = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 10, 10,
                                 GetWindowHandle(), reinterpret_cast<HMENU>(static_cast<uintptr_t>(GetIdBase() + kComboId)),
                                 GetModuleHandleA(nullptr), nullptr);
    if (!m_ComboBox) {
      ThrowError<CError>(LocalText("WindowError.Caption", "Window error"),
                         LocalText("WindowError.CreateComboBox", "Error creating combo box"));
    }
    SendMessageA(m_ComboBox, WM_SETFONT, reinterpret_cast<WPARAM>(Host().GetControlFont()), FALSE);
    BuildLayout();
  } catch (CError*) {
    // Takes down whatever was made before the failure, then passes the same error on, so a failed
    // Create leaves no combo box or layout behind.
    Destroy();
    throw;
  }
}

// Header, combo box, the check boxes (docking, animation, tool tips, then
// after a wider gap autorun and update notification), a stretching gap
// that pushes the two rows of buttons to the bottom.
void CGeneralOptionsPage::BuildLayout() {
  m_Layout = std::make_unique<CLayoutBox>(CLayoutBox::kVertical, 1.0, 1.0);
  // A cell is given as minimum width, minimum height and the two stretch factors. "_" names a gap
  // 5 high that the AddItem calls below repeat.
  m_Layout->SetItem("_", GeneralItem(1, 5, 1.0, 0));
  m_HeaderItem = m_Layout->InsertChild(GeneralItem(1, 1, 1.0, 0));
  m_Layout->AddItem("_", -1);
  m_ComboItem = m_Layout->InsertChild(GeneralItem(1, 1, 1.0, 0));
  m_Layout->AddItem("_", -1);
  // The box does not stretch, while the equal gaps on both sides do, so the box sits in the middle
  // of its row. The row owns the cell; m_BoxItems keeps a plain pointer for CalcSize and Show.
  auto boxRow = [this](int box) {
    auto row = std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1.0, 0.0);
    row->SetItem("|", GeneralItem(1, 1, 1.0, 0));
    row->AddItem("|", -1);
    m_BoxItems[static_cast<size_t>(box)] = row->InsertChild(GeneralItem(1, 1, 0, 0));
    row->AddItem("|", -1);
    m_Layout->InsertChild(std::move(row));
    m_Layout->AddItem("_", -1);
  };
  boxRow(kDockingBox);
  boxRow(kAnimationBox);
  boxRow(kTooltipsBox);
  m_Layout->AddItem("_", -1);
  m_Layout->AddItem("_", -1);
  boxRow(kAutorunBox);
  boxRow(kUpdateNotificationBox);
  // The one cell in this column with a vertical stretch of 1, so it takes up the spare height.
  m_Layout->InsertChild(GeneralItem(1, 5, 1.0, 1.0));
  // Lays out the buttons first and first + 1: the calls with 0 and 2 fill all four entries of
  // m_ButtonItems. CalcSize and Show use those without a null check, so no entry may be left out.
  auto buttonRow = [this](int first) {
    auto row = std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1.0, 0.0);
    row->SetItem("|", GeneralItem(5, 1, 1.0, 0));
    row->AddItem("|", -1);
    m_ButtonItems[static_cast<size_t>(first)] = row->InsertChild(GeneralItem(1, 1, 0, 0));
    row->AddItem("|", -1);
    m_ButtonItems[static_cast<size_t>(first + 1)] = row->InsertChild(GeneralItem(1, 1, 0, 0));
    row->AddItem("|", -1);
    m_Layout->InsertChild(std::move(row));
  };
  buttonRow(0);
  m_Layout->AddItem("_", -1);
  buttonRow(2);
}

void CGeneralOptionsPage::Destroy() {
  COptionsPage::Destroy();
  if (m_ComboBox) DestroyWindow(m_ComboBox);
  m_ComboBox = nullptr;
  m_Layout.reset();
  m_HeaderItem = m_ComboItem = nullptr;
  m_BoxItems.fill(nullptr);
  m_ButtonItems.fill(nullptr);
}

void CGeneralOptionsPage::CalcSize() {
  if (!m_Layout) return;
  const CSkinText text = Text();
  const GeneralTexts& texts = Texts();
  {
    DisplayLockScope lock;
    m_HeaderItem->SetMinSize(text.GetTextWidth(0, texts.header.c_str()), text.GetFontHeight(0));
    SkinControlStyle style{};
    text.GetSkinControlStyle(&style);
    int width = 1, height = 1;
    const char* buttons[kButtonCount];
    for (int index = 0; index < kButtonCount; ++index) buttons[index] = texts.buttons[index].c_str();
    text.MeasureTextExtent(style, kButtonCount, buttons, &width, &height, kMarginWidth, kMarginHeight);
    for (CLayoutItem* item : m_ButtonItems) item->SetMinSize(width, height);
    const char* boxes[kBoxCount];
    for (int index = 0; index < kBoxCount; ++index) boxes[index] = texts.boxes[index].c_str();
    text.MeasureTextExtent(style, kBoxCount, boxes, &width, &height, kMarginWidth, kMarginHeight);
    for (CLayoutItem* item : m_BoxItems) item->SetMinSize(width, height);
  }
  // Height of the closed combo box: if CalcSize gives 16 and the dialog frame is 3 high, this is
  // 16 + 2 * 3 + 2 = 24. The width of 1 is enough, as the cell stretches across the page.
  m_ComboItem->SetMinSize(1, CAuxWindow::CalcSize(m_ComboBox) + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 2);
  m_Layout->ComputeSize();
  m_Width = m_Layout->GetMinWidth();
  m_Height = m_Layout->GetMinHeight();
}

void CGeneralOptionsPage::GetSize(int* width, int* height) {
  CalcSize();
  *width = m_Width;
  *height = m_Height;
}

bool CGeneralOptionsPage::ReadAutorun() {
  HKEY key = nullptr;
  if (!CSystem::OpenRegistryKey(::GetSettingsRoot(), ::GetSettingsPath(), KEY_QUERY_VALUE, &key)) return true;
  DWORD value = 1;
  const bool read = CSystem::GetRegistryDWord(key, kAutorunValue, &value);
  RegCloseKey(key);
  return !read || value != 0;
}

void CGeneralOptionsPage::WriteAutorun(bool on) {
  HKEY key = nullptr;
  // Stays false both when the key cannot be opened and when the value cannot be stored, so one
  // message serves both cases. The caller learns nothing of a failure.
  bool written = false;
  if (CSystem::OpenRegistryKey(::GetSettingsRoot(), ::GetSettingsPath(), KEY_SET_VALUE, &key)) {
    written = CSystem::SetRegistryDWord(key, kAutorunValue, on ? 1 : 0);
    RegCloseKey(key);
  }
  if (!written)
    LogText(LOGCODE_ERROR, "CGeneralOptionsPage.CantChangeAutorunPlayListCD",
            "Unable to change 'AutorunPlayListCDs' setting.", "\n");
}

void CGeneralOptionsPage::Show(int x, int y, int width, int height) {
  COptionsWindow* window = GetWindow();
  if (!window || !m_Layout) return;
  // Both sizes are 0 at first and again after Hide, so a new showing measures the cells before
  // Arrange uses them, unless GetSize has already done so.
  if (m_Width == 0 && m_Height == 0) CalcSize();
  m_Layout->Arrange(RECT{x, y, x + width, y + height});
  CGeneralSettings& settings = GetWindow()->Settings();
  const GeneralTexts& texts = Texts();
  // Must follow the Box order, which differs from the order on the screen: there the tool tips
  // come third and the update notification last.
  const bool states[kBoxCount] = {settings.IsWindowDockingOn(), settings.IsWindowAnimationOn(),
                                  settings.IsUpdateNotificationOn(), settings.AreTooltipsEnabled(), ReadAutorun()};
  {
    DisplayLockScope lock;
    const RECT headerRect = m_HeaderItem->GetRect();
    m_Header = window->CreateLabel(GetIdBase() + kHeaderId, texts.header.c_str(), &headerRect, -1);
    if (m_Header) m_Header->SetAlignment(CDDLabel::kCentre);
    SkinControlStyle style{};
    Text().GetSkinControlStyle(&style);
    for (int box = 0; box < kBoxCount; ++box) {
      const RECT rect = m_BoxItems[static_cast<size_t>(box)]->GetRect();
      auto* made = static_cast<CDDToggleButton*>(
          window->CreateButton(GetIdBase() + kBoxIds[box], texts.boxes[box].c_str(), &rect, style, true));
      if (made) {
        made->SetChecked(states[box] ? 1 : 0);
        made->CreateFocusWindow(window->GetWindowHandle(), 1);
      }
      m_Boxes[static_cast<size_t>(box)] = made;
    }
    m_AutorunChanged = false;
    for (int button = 0; button < kButtonCount; ++button) {
      const RECT rect = m_ButtonItems[static_cast<size_t>(button)]->GetRect();
      // Relies on the four button ids running from 100 to 103 in the order of the texts: button 2
      // gets 102, kAboutId.
      CDDControl* made =
          window->CreateButton(GetIdBase() + kChangeSkinId + button, texts.buttons[button].c_str(), &rect, style, false);
      if (made) made->CreateFocusWindow(window->GetWindowHandle(), 1);
      m_Buttons[static_cast<size_t>(button)] = made;
    }
  }
  FillComboBox();
  window->SetControlColor(m_ComboBox, CAuxWindow::kComboColors, CAuxWindow::kNoFrame);
  RECT comboRect = m_ComboItem->GetRect();
  // The height given to a drop-down combo box includes its open list. A cell 24 high gives 6 * 24
  // = 144, that is the closed box and room for the list below it.
  comboRect.bottom = comboRect.top + kComboDropFactor * (comboRect.bottom - comboRect.top);
  CWindow::SetWindowRect(m_ComboBox, &comboRect, nullptr);
  COptionsPage::Show(x, y, width, height);
}

// Starts over from the settings at each Show, which drops a selection that was never applied.
// Setting the selection by message sends no CBN_SELCHANGE, so filling the list does not mark the
// page as modified.
void CGeneralOptionsPage::FillComboBox() {
  CFullscreenModeSettings& modes = GetWindow()->FullscreenModes();
  SendMessageA(m_ComboBox, CB_RESETCONTENT, 0, 0);
  DisplayLockScope lock;
  for (const FullscreenMode& mode : modes.GetFullscreenModes())
    SendMessageA(m_ComboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ModeText(mode).c_str()));
  SendMessageA(m_ComboBox, CB_SETCURSEL, static_cast<WPARAM>(modes.GetFullscreenModeIndex()), 0);
}

void CGeneralOptionsPage::Hide() {
  if (COptionsWindow* window = GetWindow()) {
    window->RemoveControlColor(m_ComboBox);
    if (m_Header) window->GetControls().Remove(m_Header, true);
    for (CDDToggleButton* box : m_Boxes)
      if (box) window->GetControls().Remove(box, true);
    for (CDDControl* button : m_Buttons)
      if (button) window->GetControls().Remove(button, true);
  }
  if (m_ComboBox) ShowWindow(m_ComboBox, SW_HIDE);
  // Once the pointers are null, Apply passes over the boxes and GetCheckBox returns null. Zeroing
  // the size makes the next Show measure again.
  m_Header = nullptr;
  m_Boxes.fill(nullptr);
  m_Buttons.fill(nullptr);
  m_AutorunChanged = false;
  m_Width = m_Height = 0;
  COptionsPage::Hide();
}

CDDToggleButton* CGeneralOptionsPage::GetCheckBox(int box) const {
  return box >= 0 && box < kBoxCount ? m_Boxes[static_cast<size_t>(box)] : nullptr;
}

void CGeneralOptionsPage::OnControlClicked(CDDControl* control) {
  COptionsWindow* window = GetWindow();
  if (!window) return;
  switch (control->GetId() - GetIdBase()) {
    case kDockingId:
    // The tool tips box carries the same id, so its clicks arrive here as well.
    case kUpdateNotificationId:
      window->SetModified(GetIndex());
      break;
    case kAnimationId:
      OnAnimationClicked(static_cast<CDDToggleButton*>(control));
      break;
    case kAutorunId:
      // Lets Apply leave the registry alone unless this box was clicked.
      m_AutorunChanged = true;
      window->SetModified(GetIndex());
      break;
    case kChangeSkinId:
      if (CWindow* browser = GetWindow()->MainWindows().GetMainWindow(kSkinBrowserWindowIndex)) {
        browser->Show(true);
        browser->BringToTop();
      }
      break;
    case kShowLogId:
      if (m_System && m_System->HasLogWindow()) {
        CLogWindow& log = m_System->GetLogWindow();
        log.Show(true);
        SetForegroundWindow(log.GetWindowHandle());
      }
      break;
    case kAboutId: CAboutWindow::Show(Host(), GetWindowHandle(), m_System ? m_System->GetVersionText() : CStr()); break;
    case kFileAssociationsId:
      ShowFileAssociations();
      break;
    default:
      break;
  }
}

// Animation that the display cannot do may not be ticked: the box is
// cleared again and the user told why; nothing counts as changed.
void CGeneralOptionsPage::OnAnimationClicked(CDDToggleButton* box) {
  if (!GetWindow()->Settings().IsAnimationOffForHardware()) {
    GetWindow()->SetModified(GetIndex());
    return;
  }
  // The click has already switched the box, so a box that is clear here was just unticked and
  // needs no message.
  if (!box->IsChecked()) return;
  box->SetChecked(0);
  box->Invalidate(nullptr);
  AuxMessageBox(
      Host(), GetWindowHandle(),
      LocalText("CGeneralOptionsPage.WindowAnimNotSupportedByDriver.Text",
                "Your graphics card or graphics card driver do not support window animation, so this "
                "feature cannot be enabled.\n\nUpdating your graphics card drivers might solve the problem. "
                "Please contact your graphics card vendor for information on how to do this.")
          .c_str(),
      LocalText("CGeneralOptionsPage.WindowAnimNotSupportedByDriver.Caption", "Window animation unsupported").c_str(),
      MB_ICONEXCLAMATION);
}

// The dialog edits a copy; only its OK hands the copy to the player
// system.
void CGeneralOptionsPage::ShowFileAssociations() {
  if (!m_Players) return;
  CPlayerSystem& players = *m_Players;
  std::unique_ptr<CFileExtensionEnum> copy = players.GetFileExtensions().Clone();
  if (!copy) return;
  if (CFileExtensionDialog::Run(Host(), *copy, GetWindowHandle(), CFileExtensionDialog::kNormal) && m_System)
    associations::SetFileAssociations(players, *m_System, *copy);
}

void CGeneralOptionsPage::OnCommand(UINT notifyCode, UINT id, HWND) {
  if (notifyCode != CBN_SELCHANGE || static_cast<int>(id) != GetIdBase() + kComboId) return;
  const int selected = static_cast<int>(SendMessageA(m_ComboBox, CB_GETCURSEL, 0, 0));
  // Picking the mode already in use is no change. After another mode was picked, though, going
  // back to the first does not take the modified mark away.
  if (selected != CB_ERR && selected != GetWindow()->FullscreenModes().GetFullscreenModeIndex())
    GetWindow()->SetModified(GetIndex());
}

void CGeneralOptionsPage::Apply() {
  CGeneralSettings& settings = GetWindow()->Settings();
  // Has no null check of its own, so each use stays behind the test of the same box.
  auto checked = [this](int box) { return m_Boxes[static_cast<size_t>(box)]->IsChecked() != 0; };
  if (m_Boxes[kDockingBox]) settings.SetWindowDocking(checked(kDockingBox));
  if (m_Boxes[kAnimationBox]) settings.SetWindowAnimation(checked(kAnimationBox), true);
  if (m_Boxes[kUpdateNotificationBox]) settings.SetUpdateNotification(checked(kUpdateNotificationBox));
  if (m_Boxes[kTooltipsBox]) settings.SetTooltipsEnabled(checked(kTooltipsBox));
  if (m_Boxes[kAutorunBox] && m_AutorunChanged) {
    WriteAutorun(checked(kAutorunBox));
    m_AutorunChanged = false;
  }
  if (!m_ComboBox) return;
  const int selected = static_cast<int>(SendMessageA(m_ComboBox, CB_GETCURSEL, 0, 0));
  if (selected == CB_ERR) return;
  DisplayLockScope lock;
  // The list position is the mode's index, because FillComboBox adds the modes in the settings'
  // order. With nothing selected the method has already returned and the mode stays.
  GetWindow()->FullscreenModes().SetFullscreenMode(selected);
}
