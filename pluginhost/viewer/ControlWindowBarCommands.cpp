// What the bar's controls do: the Full Screen box sets the display mode of
// the bar's kind, "Mode >" opens the mode menu, the visualizer's name its
// menu of visualizers, and "<" and ">" step through the visualizers. A
// control that needs redrawing is redrawn in the bar and its area posted
// to the user as a repaint.
#include <cstring>

#include "display/state/DisplayLock.h"
#include "foundation/errors/LocalText.h"
#include "playback/visualizer/Visualizer.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/viewer/ControlWindowController.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace {

// The same number as kControllerEventRepaint in ControlWindowController.cpp, by which
// OnProviderEvent knows a repaint; the two must change together.
constexpr DWORD kEventRepaint = 100;

// One row of the mode menu. The id is both the menu command and the case ShowModeMenu acts on,
// with 0 standing for a separator; mode and override are what the system's present state must
// match for the row to be checked.
struct ModeMenuItem {
  UINT id;
  const char* key;
  const char* text;
  const char* miniKey;
  const char* miniText;
  int mode;
  int override;  // -1: either
};

// The mode menu; the mini main window marks the other deactivation as the
// default.
const ModeMenuItem kModeMenu[] = {
    {1, "Viewer.ModeMenu.PlayersAndVisualizersDefault", "Players and visualizers (default)",
     "Viewer.ModeMenu.PlayersAndVisualizers", "Players and visualizers", 2, 1},
    {2, "Viewer.ModeMenu.Visualizers", "Visualizers", "Viewer.ModeMenu.Visualizers", "Visualizers", 2, 0},
    {3, "Viewer.ModeMenu.Players", "Players", "Viewer.ModeMenu.Players", "Players", 1, -1},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0},
    {5, "Viewer.ModeMenu.DeactivateOverridable", "Deactivate, allow movies/images",
     "Viewer.ModeMenu.DeactivateOverridableDefault", "Deactivate, allow movies/images (default)", 0, 1},
    {6, "Viewer.ModeMenu.Deactivate", "Deactivate", "Viewer.ModeMenu.Deactivate", "Deactivate", 0, 0},
};

// Appends an item (text null: a separator).
void AppendItem(HMENU menu, UINT id, const char* text, bool checked) {
  MENUITEMINFOA item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_ID | MIIM_TYPE | MIIM_STATE;
  item.fType = text ? MFT_STRING : MFT_SEPARATOR;
  item.fState = checked ? MFS_CHECKED : MFS_UNCHECKED;
  item.wID = id;
  item.dwTypeData = const_cast<char*>(text ? text : "");
  item.cch = text ? static_cast<UINT>(std::strlen(text)) : 0;
  // Inserting at the position equal to the item count puts each item last. GetMenuItemCount
  // returns -1 on failure, which becomes position 0 and not a huge unsigned number.
  const int count = GetMenuItemCount(menu);
  InsertMenuItemA(menu, static_cast<UINT>(count < 0 ? 0 : count), TRUE, &item);
}

}  // namespace

int CControlWindowController::OnControlEvent(int type, CDDControl* control, void* data) {
  auto* bar = static_cast<CControlWindowController*>(control->GetOwner());
  if (!bar) return 1;
  if (type == DDN_INVALIDATE && data) bar->OnControlInvalidated(*static_cast<const RECT*>(data));
  // The click runs from the message loop: it may change the mode, which
  // takes the bar's controls down under the control that reports it.
  if (type == DDN_CLICKED) {
    // Only the id travels, not the control's pointer, so the message still makes sense if the
    // control is gone when OnMessage hands it to OnControlClicked. Without a message window the
    // click is dropped.
    if (HWND own = bar->m_MessageWindow.GetWindowHandle())
      PostMessageA(own, kControlClickedMessage, static_cast<WPARAM>(control->GetId()), 0);
  }
  return 1;
}

// The area comes in bar coordinates and is shifted by the bar's place in the window: with the bar
// at left 10, top 200, an area from (5, 2) to (45, 18) is posted as (15, 202) to (55, 218). If the
// bar could not be drawn, no repaint is posted.
void CControlWindowController::OnControlInvalidated(const RECT& area) {
  if (!DrawBar(&area)) return;
  const RECT bar = GetBarRect();
  RECT inWindow{area.left + bar.left, area.top + bar.top, area.right + bar.left, area.bottom + bar.top};
  if (CControlWindowProvider* provider = System().GetCurrentProvider())
    System().PostProviderEvent(kEventRepaint, reinterpret_cast<uintptr_t>(&inWindow), 0, provider->GetHandle());
}

void CControlWindowController::OnControlClicked(int id) {
  switch (id) {
    case kFullScreenId: {
      // The box's checked state is read when the posted click arrives. The system then stores it
      // for the bar's own kind, and tells a user only if that kind is the current mode.
      const int mode = m_FullScreen.IsChecked() ? 1 : 0;
      if (m_Kind == 1)
        System().SetPlayerDisplayMode(mode);
      else
        System().SetVisualizerDisplayMode(mode);
      break;
    }
    case kModeId: ShowModeMenu(); break;
    case kNameId: ShowVisualizerMenu(); break;
    case kNextId: SelectVisualizerRelative(1); break;
    case kPreviousId: SelectVisualizerRelative(-1); break;
    default: break;
  }
}

void CControlWindowController::SelectVisualizerRelative(int delta) {
  CVisualizerSystem* visualizers = System().GetVisualizers();
  if (!visualizers) return;
  const INT count = visualizers->GetVisualizerCount();
  const INT index = visualizers->GetCurrentVisualizerIndex();
  if (count <= 0 || index < 0) return;
  // Adding count before the second remainder keeps the result in range, since C++ gives a negative
  // remainder for a negative number. With 5 visualizers, stepping back from 0 gives -1 % 5 = -1,
  // then 4, the last one; stepping on from 4 gives 0.
  const INT next = ((index + delta) % count + count) % count;
  visualizers->SetCurrentVisualizer(next, true);
}

void CControlWindowController::ShowModeMenu() {
  int kind = 0;
  {
    // The lock covers just this read. It must be free again before TrackPopupMenu, which runs a
    // message loop of its own until the menu closes.
    DisplayLockScope display;
    kind = System().GetHost().GetMainWindowKind();
  }
  RECT viewer{};
  if (!m_Mode.IsCreated() || !System().GetViewerRect(&viewer)) return;
  const bool mini = kind == 2;
  const int mode = System().GetSelectedMode();
  const int override = System().GetPlayerModeOverride() ? 1 : 0;
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  for (const ModeMenuItem& item : kModeMenu) {
    if (item.id == 0) {
      AppendItem(menu, 0, nullptr, false);
      continue;
    }
    const CStr text = mini ? LocalText(item.miniKey, item.miniText) : LocalText(item.key, item.text);
    // With mode 2 and the override on, item 1 is checked and item 2 is not. Item 3 has override
    // -1, so mode 1 checks it either way.
    const bool checked = mode == item.mode && (item.override == -1 || item.override == override);
    AppendItem(menu, item.id, text.c_str(), checked);
  }
  const RECT bar = GetBarRect();
  const RECT button = m_Mode.GetRect();
  // TPM_RETURNCMD makes the call return the chosen id, or 0 if the menu was dismissed, which falls
  // to the default case below. The viewer, bar and button offsets add up to a screen position at
  // the button's right edge.
  const int choice = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD, viewer.left + bar.left + button.right,
                                                     viewer.top + bar.top + button.top, 0,
                                                     System().GetHost().GetMenuOwner(), nullptr));
  DestroyMenu(menu);
  switch (choice) {
    // The override is set before the mode, so that SetMode already finds the new flag. Item 3
    // leaves the override as it was.
    case 1: System().SetPlayerModeOverride(true); System().SetMode(2); break;
    case 2: System().SetPlayerModeOverride(false); System().SetMode(2); break;
    case 3: System().SetMode(1); break;
    case 5: System().SetPlayerModeOverride(true); System().SetMode(0); break;
    case 6: System().SetPlayerModeOverride(false); System().SetMode(0); break;
    default: break;
  }
}

void CControlWindowController::ShowVisualizerMenu() {
  RECT viewer{};
  CVisualizerSystem* visualizers = System().GetVisualizers();
  if (!visualizers || !m_Name.IsCreated() || !System().GetViewerRect(&viewer)) return;
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  const INT count = visualizers->GetVisualizerCount();
  for (INT index = 0; index < count; ++index) {
    CVisualizer* visualizer = visualizers->GetVisualizer(index);
    // Ids are the index plus 1, because 0 is what TrackPopupMenu returns for no choice. A
    // visualizer that cannot be had still gets an empty row, so later ids keep matching their
    // indexes.
    AppendItem(menu, static_cast<UINT>(index + 1), visualizer ? visualizer->GetName() : "", false);
  }
  const RECT bar = GetBarRect();
  const RECT button = m_Name.GetRect();
  // TPM_BOTTOMALIGN puts the menu's bottom edge at the top of the name, so the list opens upwards
  // from the bar.
  const int choice = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_BOTTOMALIGN,
                                                     bar.left + viewer.left + button.left,
                                                     button.top + bar.top + viewer.top, 0,
                                                     System().GetHost().GetMenuOwner(), nullptr));
  DestroyMenu(menu);
  if (choice >= 1 && choice <= count) visualizers->SetCurrentVisualizer(choice - 1, true);
}
