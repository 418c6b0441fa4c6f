/*
 * Lets the user pick the viewer's provider and its mode for the normal and the mini main window.
 * The two combo boxes live from Create to Destroy, while their labels exist only between Show and
 * Hide. SelectCurrentModes turns the viewer's state into list entries, and Apply turns the chosen
 * entries back into viewer state. Mode choices wait for Apply, but activating a provider takes
 * effect at once. Two flags keep these directions apart: m_Selecting while the boxes are being set
 * and m_Applying while the viewer is.
 */
#include "windows/options/ControlWindowOptionsPage.h"

#include <algorithm>
#include <memory>

#include "display/controls/DDTextControls.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "windows/options/OptionsWindow.h"

TWL_IMPLEMENT_CLASS(CControlWindowOptionsPage, CCurrentObjectOptionsPage)

namespace {

// A combo box's window height includes its dropped list, so Show makes it this many times the
// height of its row.
constexpr int kViewerComboDropFactor = 6;
// The width of the empty item between a label and its combo box.
constexpr int kViewerRowGap = 7;

// The viewer's modes: off, players only, players and visualizers.
constexpr int kViewerModeOff = 0;
constexpr int kViewerModePlayers = 1;
constexpr int kViewerModeVisualizers = 2;

// A list entry's lookup key and default text. The entry's position in its array carries the
// meaning, not the text.
struct ViewerEntryText {
  const char* key;
  const char* text;
};

// The five entries of each list; only the "(default)" marks differ.
constexpr ViewerEntryText kNormalEntries[] = {
    {"Options.ViewerWindow.Mode.PlayersAndVisualizersDefault", "Players and visualizers (default)"},
    {"Options.ViewerWindow.Mode.Visualizers", "Visualizers"},
    {"Options.ViewerWindow.Mode.Players", "Players"},
    {"Options.ViewerWindow.Mode.DeactivateOverridable", "Deactivate, allow movies/images"},
    {"Options.ViewerWindow.Mode.Deactivate", "Deactivate"},
};
// Must keep the order of kNormalEntries, because EntryFor and ApplyEntry use the same positions
// for both lists.
constexpr ViewerEntryText kMiniEntries[] = {
    {"Options.ViewerWindow.Mode.PlayersAndVisualizers", "Players and visualizers"},
    {"Options.ViewerWindow.Mode.Visualizers", "Visualizers"},
    {"Options.ViewerWindow.Mode.Players", "Players"},
    {"Options.ViewerWindow.Mode.DeactivateOverridableDefault", "Deactivate, allow movies/images (default)"},
    {"Options.ViewerWindow.Mode.Deactivate", "Deactivate"},
};

const CStr& NormalLabelText() {
  static const CStr text = LocalText("Options.Viewer.NormalModeComboLabel", "Mode for normal/small Main Window:");
  return text;
}
const CStr& MiniLabelText() {
  static const CStr text = LocalText("Options.Viewer.MiniModeComboLabel", "Mode for mini Main Window:");
  return text;
}

std::unique_ptr<CLayoutItem> ViewerItem(INT width, INT height, double horizontal, double vertical) {
  return std::make_unique<CLayoutItem>(width, height, horizontal, vertical);
}

HWND MakeModeCombo(CWindowHost& host, HWND parent, int id) {
  // The box is created without WS_VISIBLE and with a token size; Show gives it its real rectangle.
  // For a child window the menu argument carries the control id.
  HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 10, 10, parent,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), GetModuleHandleA(nullptr), nullptr);
  if (!combo)
    ThrowError<CError>(LocalText("WindowError.Caption", "Window error"),
                       LocalText("WindowError.CreateComboBox", "Error creating combo box"));
  SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(host.GetControlFont()), FALSE);
  return combo;
}

// The array reference fixes the length at five, so a list with another count does not compile. The
// box is not sorted, so each string's index equals its array position. The box copies the string,
// which lets the temporary from LocalText end with the statement.
void FillModeCombo(HWND combo, const ViewerEntryText (&entries)[5]) {
  for (const ViewerEntryText& entry : entries)
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LocalText(entry.key, entry.text).c_str()));
}

}  // namespace

// The viewer is kept as a plain pointer and is not deleted here. It may be null, and the methods
// that use it check for that.
CControlWindowOptionsPage::CControlWindowOptionsPage(CControlWindowSystem* viewer) : m_Viewer(viewer) {
  SetName(LocalText("Options.Viewer.PageLabel", "Viewer"));
  SetObjectType(LocalText("Options.Viewer.ObjectType", "viewer provider"));
  SetIconResource(kIconResource);
  SetCurrentLabelText(LocalText("Options.Viewer.CurrentObjectLabel", "Current provider:") + " ");
}

// The qualified name shows that this class's Destroy runs, not an override from a derived class.
CControlWindowOptionsPage::~CControlWindowOptionsPage() { CControlWindowOptionsPage::Destroy(); }

void CControlWindowOptionsPage::Create(COptionsWindow* window, int index) {
  CCurrentObjectOptionsPage::Create(window, index);
  try {
    CreateCombos();
    AddModeRows();
  } catch (CError*) {
    // Either step can throw halfway. Destroy tests each handle, so it cleans up whether no box,
    // one box or both were made, and the error then goes on to the caller.
    Destroy();
    throw;
  }
}

void CControlWindowOptionsPage::CreateCombos() {
  // Each handle is stored before the next box is attempted, so that Destroy can find the first if
  // the second fails.
  m_NormalCombo = MakeModeCombo(Host(), GetWindowHandle(), GetIdBase() + kNormalComboId);
  m_MiniCombo = MakeModeCombo(Host(), GetWindowHandle(), GetIdBase() + kMiniComboId);
  FillModeCombo(m_NormalCombo, kNormalEntries);
  FillModeCombo(m_MiniCombo, kMiniEntries);
}

// The normal row goes first on the page, the mini row third, each followed
// by a gap.
void CControlWindowOptionsPage::AddModeRows() {
  CLayoutBox* layout = GetLayout();
  if (!layout) return;
  // Builds a row of label, gap and combo box and hands back the two items that CalcSize and Show
  // need. The box owns them.
  auto row = [](CLayoutItem** label, CLayoutItem** combo) {
    auto box = std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1.0, 0.0);
    *label = box->InsertChild(ViewerItem(1, 1, 0, 0));
    box->InsertChild(ViewerItem(kViewerRowGap, 1, 0, 0));
    *combo = box->InsertChild(ViewerItem(1, 1, 1.0, 0));
    return box;
  };
  // The base page has already put the current object's row at 0. After these four steps the order
  // is normal row 0, gap 1, mini row 2, gap 3, and the current object's row has moved to 4.
  layout->InsertChild(row(&m_NormalLabelItem, &m_NormalComboItem), 0);
  layout->AddItem("_", 1);
  layout->InsertChild(row(&m_MiniLabelItem, &m_MiniComboItem), 2);
  layout->AddItem("_", 3);
}

void CControlWindowOptionsPage::Destroy() {
  CCurrentObjectOptionsPage::Destroy();
  if (m_NormalCombo) DestroyWindow(m_NormalCombo);
  if (m_MiniCombo) DestroyWindow(m_MiniCombo);
  // Nulling the handles lets the destructor call Destroy again after an earlier call without
  // destroying a window twice. The null items make CalcSize and Show pass over the mode rows.
  m_NormalCombo = m_MiniCombo = nullptr;
  m_NormalLabelItem = m_MiniLabelItem = m_NormalComboItem = m_MiniComboItem = nullptr;
  m_Selecting = m_Applying = false;
}

// The rows' sizes go in before the page's box is measured, so that the
// page's size counts them.
void CControlWindowOptionsPage::CalcSize() {
  if (m_NormalLabelItem && m_NormalCombo) {
    const CSkinText text = Text();
    {
      DisplayLockScope lock;
      // Both labels get the wider of the two widths so that the combo boxes start at the same
      // position: 180 and 130 give 180 for both.
      const int width =
          std::max(text.GetTextWidth(0, NormalLabelText().c_str()), text.GetTextWidth(0, MiniLabelText().c_str()));
      const int height = text.GetFontHeight(0);
      m_NormalLabelItem->SetMinSize(width, height);
      m_MiniLabelItem->SetMinSize(width, height);
    }
    // The closed height plus a dialog frame above and below and 2 more: 16 with a frame of 3 gives
    // 16 + 6 + 2 = 24. Both boxes use the same font, so one measurement serves for both rows.
    const int comboHeight = CAuxWindow::CalcSize(m_NormalCombo) + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 2;
    m_NormalComboItem->SetMinSize(1, comboHeight);
    m_MiniComboItem->SetMinSize(1, comboHeight);
  }
  CCurrentObjectOptionsPage::CalcSize();
}

void CControlWindowOptionsPage::Show(int x, int y, int width, int height) {
  // The base page goes first; the rectangles of the mode rows are read afterwards.
  CCurrentObjectOptionsPage::Show(x, y, width, height);
  COptionsWindow* window = GetWindow();
  if (!window || !m_NormalLabelItem || !m_NormalCombo) return;
  {
    DisplayLockScope lock;
    const RECT normalRect = m_NormalLabelItem->GetRect();
    const RECT miniRect = m_MiniLabelItem->GetRect();
    m_NormalLabel = window->CreateLabel(GetIdBase() + kNormalLabelId, NormalLabelText().c_str(), &normalRect, -1);
    m_MiniLabel = window->CreateLabel(GetIdBase() + kMiniLabelId, MiniLabelText().c_str(), &miniRect, -1);
  }
  window->SetControlColor(m_NormalCombo, CAuxWindow::kComboColors, CAuxWindow::kNoFrame);
  window->SetControlColor(m_MiniCombo, CAuxWindow::kComboColors, CAuxWindow::kNoFrame);
  // The boxes keep their last selection while hidden, so they are set to the viewer's present
  // modes on each Show. A choice that was never applied is dropped here.
  SelectCurrentModes();
  for (auto [combo, item] : {std::pair{m_NormalCombo, m_NormalComboItem}, std::pair{m_MiniCombo, m_MiniComboItem}}) {
    RECT rect = item->GetRect();
    // A row from 40 to 64 is 24 high, so the bottom becomes 40 + 6 * 24 = 184.
    rect.bottom = rect.top + kViewerComboDropFactor * (rect.bottom - rect.top);
    CWindow::SetWindowRect(combo, &rect, nullptr);
  }
}

void CControlWindowOptionsPage::Hide() {
  CCurrentObjectOptionsPage::Hide();
  // The boxes are only hidden, because the next Show uses the same windows again. The labels are
  // removed, since Show creates new ones.
  if (m_NormalCombo) ShowWindow(m_NormalCombo, SW_HIDE);
  if (m_MiniCombo) ShowWindow(m_MiniCombo, SW_HIDE);
  if (COptionsWindow* window = GetWindow()) {
    window->RemoveControlColor(m_NormalCombo);
    window->RemoveControlColor(m_MiniCombo);
    if (m_NormalLabel) window->GetControls().Remove(m_NormalLabel, true);
    if (m_MiniLabel) window->GetControls().Remove(m_MiniLabel, true);
  }
  m_NormalLabel = m_MiniLabel = nullptr;
}

void CControlWindowOptionsPage::OnCommand(UINT notifyCode, UINT id, HWND control) {
  CCurrentObjectOptionsPage::OnCommand(notifyCode, id, control);
  const int offset = static_cast<int>(id) - GetIdBase();
  // Only a changed selection in one of the two boxes marks the page as modified. A change reported
  // while SelectCurrentModes is filling the boxes does not count as the user's.
  if (notifyCode == CBN_SELCHANGE && !m_Selecting && (offset == kNormalComboId || offset == kMiniComboId))
    if (COptionsWindow* window = GetWindow()) window->SetModified(GetIndex());
}

// Maps a mode and its override to a list position, the reverse of ApplyEntry. Visualizers give 0
// with the override and 1 without, players give 2 either way, and the remaining mode gives 3 or 4.
int CControlWindowOptionsPage::EntryFor(int mode, bool override) {
  if (mode == kViewerModeVisualizers) return override ? 0 : 1;
  if (mode == kViewerModePlayers) return 2;
  return override ? 3 : 4;
}

void CControlWindowOptionsPage::SelectCurrentModes() {
  if (!m_Viewer) return;
  CControlWindowSystem& viewer = *m_Viewer;
  m_Selecting = true;
  for (auto [combo, kind] : {std::pair{m_NormalCombo, kNormalKind}, std::pair{m_MiniCombo, kMiniKind}}) {
    // With mode 2 and no override the entry is 1, "Visualizers"; with mode 0 and the override it
    // is 3.
    const int entry = EntryFor(viewer.GetModeFor(kind), viewer.GetPlayerModeOverrideFor(kind));
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  }
  m_Selecting = false;
}

// Writes one box's choice to the viewer for the given kind of window. Entry 3 sets the override
// and turns the mode off, which EntryFor reads back as 3.
void CControlWindowOptionsPage::ApplyEntry(int kind, int entry) {
  if (!m_Viewer) return;
  CControlWindowSystem& viewer = *m_Viewer;
  switch (entry) {
    case 0: viewer.SetPlayerModeOverrideFor(kind, true); viewer.SetModeFor(kind, kViewerModeVisualizers); break;
    case 1: viewer.SetPlayerModeOverrideFor(kind, false); viewer.SetModeFor(kind, kViewerModeVisualizers); break;
    // Players alone: the override stays as it was.
    case 2: viewer.SetModeFor(kind, kViewerModePlayers); break;
    case 3: viewer.SetPlayerModeOverrideFor(kind, true); viewer.SetModeFor(kind, kViewerModeOff); break;
    case 4: viewer.SetPlayerModeOverrideFor(kind, false); viewer.SetModeFor(kind, kViewerModeOff); break;
    default: break;  // no selection
  }
}

void CControlWindowOptionsPage::Apply() {
  if (!m_NormalCombo || !m_MiniCombo) return;
  // Held across both calls so that a change notice from the viewer does not refresh the boxes
  // halfway. Otherwise applying the normal mode could reset the mini box to its old mode before
  // its new choice is read.
  m_Applying = true;
  ApplyEntry(kNormalKind, static_cast<int>(SendMessageA(m_NormalCombo, CB_GETCURSEL, 0, 0)));
  // With nothing selected the message returns CB_ERR, which is -1, and ApplyEntry then leaves the
  // viewer alone.
  ApplyEntry(kMiniKind, static_cast<int>(SendMessageA(m_MiniCombo, CB_GETCURSEL, 0, 0)));
  m_Applying = false;
}

void CControlWindowOptionsPage::OnModesChanged() {
  // A hidden page needs no refresh, since Show selects the modes again.
  if (IsShown() && !m_Applying) SelectCurrentModes();
}

void CControlWindowOptionsPage::FillModuleList() {
  if (!m_Viewer) return;
  CControlWindowSystem& viewer = *m_Viewer;
  const INT count = viewer.GetProviderCount();
  // The row number equals the provider's index, and ActivateSelected relies on this when it passes
  // the selected row to SelectProvider.
  for (INT index = 0; index < count; ++index) SetObjectItem(viewer.GetProvider(index), index);
}

void CControlWindowOptionsPage::UpdateCurrentObject() {
  CDDLabel* label = GetCurrentNameLabel();
  // The label exists only while the page is shown, so a call at another time does nothing.
  if (!label) return;
  CControlWindowProvider* current = m_Viewer ? m_Viewer->GetCurrentProvider() : nullptr;
  // No viewer, no current provider and a provider without a name all end as an empty label.
  label->SetText(current && current->GetName() ? current->GetName() : "");
}

void CControlWindowOptionsPage::ActivateSelected() {
  const int row = GetSelectedIndex();
  if (row < 0 || !m_Viewer) return;
  // The name is read again after the switch, so the label shows the provider the viewer then
  // reports, whether or not it is the one selected.
  m_Viewer->SelectProvider(row);
  UpdateCurrentObject();
  if (CDDLabel* label = GetCurrentNameLabel()) label->Invalidate(nullptr);
}
