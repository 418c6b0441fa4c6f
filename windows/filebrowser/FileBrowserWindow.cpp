// The file browser's creation, layout, skin, splitter and messages.
#include "windows/filebrowser/FileBrowserWindow.h"

#include <algorithm>

#include "app/core/System.h"
#include "display/controls/DDControl.h"
#include "display/controls/DDTextControls.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/WindowsError.h"
#include "foundation/icons/IconManager.h"
#include "foundation/runtime/Error.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoRecord.h"
#include "windows/filebrowser/FileBrowserPending.h"
#include "windows/filebrowser/WidthQuotient.h"

// Builds a skinned window from four native controls (path field, filter list, folder tree, file
// list) plus skin-drawn labels and buttons, and routes their messages to the code that lists
// folders and adds files. Create makes the controls, applies the skin and posts a message that
// selects the root. LayOut derives the rectangles from the sizes ComputeSizes measured and from
// two width weights, so it needs an applied skin; resizing and splitter drags run it again. Record
// changes arrive through two listeners, by posted message or from Update. Teardown runs
// PrepareExit first, because rows and tree items refer to records the listeners watch.
TWL_IMPLEMENT_CLASS(CFileBrowserWindow, CAuxWindow)

namespace {

constexpr int kDefaultWidth = 620;
constexpr int kDefaultHeight = 450;
constexpr int kUpIconResource = 112;
constexpr int kLoadingIconResource = 118;
constexpr int kGap = 4;
constexpr int kSplitterWidth = 5;
constexpr char kRootUrl[] = "virtual://desktop";
// Skin colour set entries of the path field's and the filter list's
// backgrounds.
constexpr int kEditBackgroundColor = 20;
constexpr int kComboBackgroundColor = 23;

// The order matches the id array in LayOut, which pairs text and button by index. Both arrays are
// static: the strings are looked up on the first call only, and the returned pointers stay valid
// because the strings they point into live as long.
const char* const* ButtonTexts() {
  static const CStr texts[4] = {
      LocalText("CFileBrowserWindow.ButtonAdd", "Add"),
      LocalText("CFileBrowserWindow.ButtonAddAndPlay", "Add + Play"),
      LocalText("CFileBrowserWindow.ButtonRefresh", "Refresh"),
      LocalText("CFileBrowserWindow.ButtonClose", "Close"),
  };
  static const char* const pointers[4] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str()};
  return pointers;
}

// Does not return. During CreateControls the error passes through Create, which destroys the
// window and rethrows, so controls made before the failing one need no cleanup at the throwing
// line.
[[noreturn]] void ThrowControlError(const char* key, const char* text) {
  ThrowError<CWindowsError>("WindowError.Caption", "Window error", key, text);
}

// Returns the icon's index in the shared list, or -1. A resource that does not load and a list
// that throws end the same way: one logged warning and no exception, so a missing icon cannot stop
// the window from opening.
int LoadRowIcon(CIconManager& icons, int resource, const char* key, const char* warning) {
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource));
  INT index = -1;
  // A shared list that cannot take the icon leaves the row without one.
  try {
    if (icon) index = icons.AddIcon(icon);
  } catch (CError* error) {
    // The error is handled here and goes no further, so it has to be disposed of here.
    DisposeError(error);
    index = -1;
  }
  if (index < 0) LogFormat(LOGCODE_WARNING, "%s\n", LocalText(key, warning).c_str());
  return index;
}

}  // namespace

CFileBrowserWindow::CFileBrowserWindow(CWindowHost& host, CHelpPages& help, CPlayerSystem& players, CIconManager& icons,
                                       CFileFilterSystem& filters, CFileObjectEnumerationSystem& enumeration)
    : CAuxWindow(host),
      m_Help(help),
      m_Players(players),
      m_Icons(icons),
      m_Filters(filters),
      m_Enumeration(enumeration) {
  // Has the static button texts looked up now instead of at the first layout.
  ButtonTexts();
}

// The qualified call names this class's own Destroy, the one a virtual call would reach from a
// destructor anyway. Running it after an earlier Destroy is allowed for: handles are tested before
// use.
CFileBrowserWindow::~CFileBrowserWindow() { CFileBrowserWindow::Destroy(); }

// Can run on any thread, so it only puts the change into the mailbox and touches neither rows nor
// tree. Changes to anything other than the text or the icons are dropped, since no row or item
// would look different.
void CFileBrowserWindow::RecordListener::OnFileObjectChanged(FileObjectInfoRecord* record, DWORD changes) {
  constexpr DWORD kShown = FILEOBJECT_CHANGED_DISPLAYTEXT | FILEOBJECT_CHANGED_ICON | FILEOBJECT_CHANGED_OPENICON;
  if (changes & kShown) m_Changes.Add(record, changes);
}

void CFileBrowserWindow::Create(HWND owner) {
  RECT place{};
  // A first opening stands a little right of and below the screen's middle.
  LoadWindowRect(&place, "FileBrowser", kDefaultWidth, kDefaultHeight, nullptr, 80, 20);
  const CStr caption = LocalText("CFileBrowserWindow.Caption", "File Browser");
  // The rectangle holds edges while the base class takes a width and height, hence the
  // subtractions.
  CAuxWindow::Create("FileBrowser", caption.c_str(), place.left, place.top, place.right - place.left,
                     place.bottom - place.top, owner, nullptr, true);
  try {
    CreateControls();
    // Only the ratio of the weights counts. Destroy stores tree divided by list, so loading that
    // quotient against a list weight of 1 restores the same split: 200 and 400 are stored as 0.5
    // and come back as 0.5 and 1. This has to precede ApplySkin, whose layout uses the weights.
    m_TreeWeight = LoadWidthQuotient();
    m_ListWeight = 1.0;
    ApplySkin();
  } catch (CError*) {
    // Destroy removes whatever controls exist so far; the bare throw then passes on the same error
    // object, which must therefore not be disposed of here.
    Destroy();
    throw;
  }
  // The listeners get their target window before InsertRoot puts the first folder record into the
  // tree, so a change reported from then on has a window to wake.
  m_FileListener.SetWindow(GetWindowHandle());
  m_FolderListener.SetWindow(GetWindowHandle());
  InsertRoot();
  m_Enumeration.SetFolderRefreshTarget(this);
  AddIntroPages();
  PlaceIntroPages();
  // Posted rather than called, so that Create returns before the first folder is selected and
  // expanded.
  PostMessageA(GetWindowHandle(), kFirstSelectionMessage, 0, 0);
}

// The positions and sizes given here are provisional; LayOut sets the real ones. Each colour
// registration at the end has its counterpart in DestroyControls.
void CFileBrowserWindow::CreateControls() {
  DisplayLockScope lock;
  m_UpImage = LoadRowIcon(m_Icons, kUpIconResource, "CFileBrowserWindow.LoadIconFileListUp",
                          "WARNING: error loading icon 'filelistup'.");
  m_LoadingImage = LoadRowIcon(m_Icons, kLoadingIconResource, "CFileBrowserWindow.LoadIconLoadingFolderContents",
                               "WARNING: error loading icon 'loadingfoldercontents'.");
  const HWND window = GetWindowHandle();
  const HINSTANCE program = GetModuleHandleA(nullptr);
  const HFONT font = GetHost().GetControlFont();
  m_PathEdit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 10, 10, window,
                               reinterpret_cast<HMENU>(kPathEditId), program, nullptr);
  if (!m_PathEdit) ThrowControlError("WindowError.CreateEdit", "Error creating edit control");
  SendMessageA(m_PathEdit, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  SubclassPathField();
  m_FilterCombo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                  0, 0, 10, 10, window, reinterpret_cast<HMENU>(kFilterComboId), program, nullptr);
  if (!m_FilterCombo) ThrowControlError("WindowError.CreateComboBox", "Error creating combo box");
  SendMessageA(m_FilterCombo, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  if (!m_Tree.Create(
          GetHost(), "FolderTree",
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 50,
          50, 100, 100, window, kTreeId))
    ThrowControlError("WindowError.CreateTreeView", "Error creating tree view control");
  if (!m_List.Create(GetHost(), "FileList", WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_LIST | LVS_SHOWSELALWAYS, 0, 0, 10,
                     10, window, kListId, nullptr))
    ThrowControlError("WindowError.CreateListView", "Error creating list view control");
  CreateDropSource();
  SetControlColor(m_PathEdit, kEditColors, 0);
  SetControlColor(m_List.GetWindowHandle(), kListColors, 0);
  SetControlColor(m_FilterCombo, kComboColors, 0);
  SetControlColor(m_Tree.GetWindowHandle(), kTreeColors, 0);
}

// Without a root record the tree stays empty, and RunFirstSelection then finds no item and does
// nothing.
void CFileBrowserWindow::InsertRoot() {
  FolderInfoRecord* root = m_Players.GetFolderRecords().Get(kRootUrl);
  if (!root) return;
  const HTREEITEM item = InsertTreeFolder(TVI_ROOT, TVI_LAST, root);
  if (item) GiveChildren(item);
}

// Selecting and expanding are sent to the tree, which notifies OnNotify before each call returns.
// The root thus takes the same path as a user's click: SelectFolder for the selection,
// FillChildren for the expansion.
void CFileBrowserWindow::RunFirstSelection() {
  const HWND tree = GetTree();
  const HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  if (!root) return;
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  FillFilterCombo();
}

// Lets go of everything outside the window while its controls still exist. The order matters: no
// new refreshes, then no running listings, then the rows, then the tree.
void CFileBrowserWindow::PrepareExit() {
  m_Enumeration.SetFolderRefreshTarget(nullptr);
  CancelAllPending();
  ClearRows();
  if (HWND tree = GetTree()) {
    // The items' data is what leads to the folder records, so the listeners have to come off
    // before the items are deleted.
    RemoveTreeListeners(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), true);
    // Deleting the items can raise TVN_SELCHANGEDA, whose handler reselects m_CurrentFolder when
    // the new item is not a folder. Cleared first, it cannot send the tree back to an item being
    // deleted.
    m_CurrentFolder = nullptr;
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  }
  m_CurrentFolder = nullptr;
  // Tells DestroyControls that this work is done, and keeps a kTreeInfoChangedMessage still in the
  // queue from walking the tree.
  m_Detached = true;
  for (RecordListener* listener : {&m_FileListener, &m_FolderListener}) {
    listener->SetWindow(nullptr);
    // Gathered changes name records this window no longer shows, so they are dropped instead of
    // being taken later.
    listener->Changes().Clear();
  }
}

void CFileBrowserWindow::Update() {
  m_Enumeration.HandleStrandedNotices();
  for (RecordListener* listener : {&m_FileListener, &m_FolderListener})
    if (listener->Changes().HasUntaken()) UpdateChangedRows(*listener);
}

// The placement and the split are stored first, while the window still exists; the handle test
// skips this on a second call. The weight test guards the division.
void CFileBrowserWindow::Destroy() {
  if (GetWindowHandle()) {
    StoreWindowRect(nullptr, nullptr);
    if (m_ListWeight > 0) StoreWidthQuotient(m_TreeWeight / m_ListWeight);
  }
  DestroyControls();
  CAuxWindow::Destroy();
}

// PrepareExit may already have run on its own, so it is called only if it has not. The flag is
// then reset, which lets the same object be created again.
void CFileBrowserWindow::DestroyControls() {
  FreeFilterEntries();
  if (!m_Detached) PrepareExit();
  m_Detached = false;
  for (HWND* control : {&m_PathEdit, &m_FilterCombo}) {
    if (!*control) continue;
    RemoveControlColor(*control);
    DestroyWindow(*control);
    *control = nullptr;
  }
  // The colours are registered by window handle, so they are removed before the controls, and with
  // them the handles, are destroyed.
  if (m_Tree.GetWindowHandle()) RemoveControlColor(m_Tree.GetWindowHandle());
  if (m_List.GetWindowHandle()) RemoveControlColor(m_List.GetWindowHandle());
  m_Tree.Destroy();
  m_List.Destroy();
  DestroyDropSource();
  DeleteBrushes();
  if (IsTicking()) StopTicks();
}

// Sizes of the parts that follow from the skin's fonts.
void CFileBrowserWindow::ComputeSizes() {
  SkinControlStyle style{};
  m_Text.GetSkinControlStyle(&style);
  int width = 1, height = 1;
  // One measurement covers all four texts, so the buttons share one size.
  m_Text.MeasureTextExtent(style, 4, ButtonTexts(), &width, &height, 10, 8);
  m_ButtonWidth = std::max(width, 1);
  m_ButtonHeight = std::max(height, 1);
  m_InfoHeight = std::max(m_Text.GetFontHeight(0), 1);
  const CStr pathLabel = LocalText("CFileBrowserWindow.PathLabel", "Path:");
  m_PathLabelWidth = std::max(m_Text.GetTextWidth(0, pathLabel.c_str()), 1);
  const int fontHeight = GetWindowFontHeight();
  m_PathHeight = fontHeight + 2;
  m_FilterHeight = fontHeight + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 2;
  // At this width the buttons still fit with space between them: with 80-pixel buttons it is 4 *
  // 80 + 5 * 4 = 340, from which LayOut gets gaps of (340 - 320) / 4 = 5.
  const int minWidth = 4 * m_ButtonWidth + 5 * kGap;
  // Counts five gaps where LayOut uses four, so at the minimum height the tree and the list get 40
  // + 4 = 44 pixels.
  const int minHeight = m_InfoHeight + 40 + m_PathHeight + m_FilterHeight + m_ButtonHeight + 5 * kGap;
  SetMinClientSize(minWidth, minHeight);
}

// Measures the font the native controls use, not the skin's. If no device context or metrics can
// be had, 13 stands in, so the row heights stay positive.
int CFileBrowserWindow::GetWindowFontHeight() const {
  HDC dc = GetDC(GetWindowHandle());
  if (!dc) return 13;
  HGDIOBJ previous = SelectObject(dc, GetHost().GetControlFont());
  TEXTMETRICA metrics{};
  const bool measured = GetTextMetricsA(dc, &metrics);
  // The control font must not stay selected when the context is released, so the former one goes
  // back first.
  SelectObject(dc, previous);
  ReleaseDC(GetWindowHandle(), dc);
  return measured ? static_cast<int>(metrics.tmHeight) : 13;
}

// The base class comes first because the sizes are measured with the skin's fonts; LayOut comes
// last because it needs those sizes.
void CFileBrowserWindow::ApplySkin() {
  CAuxWindow::ApplySkin();
  ComputeSizes();
  CreateBrushes();
  m_Tree.UpdateColors();
  m_List.UpdateColors();
  LayOut();
}

// The drag and the skin-drawn controls end before the base class releases the skin. m_InfoLabel
// pointed at one of those controls, so it is cleared with them; m_InfoText keeps the text for the
// next layout.
void CFileBrowserWindow::ReleaseSkin(int phase) {
  EndSplitterDrag();
  GetControls().DestroyAll(true);
  m_InfoLabel = nullptr;
  DeleteBrushes();
  CAuxWindow::ReleaseSkin(phase);
}

// The skin's edit and combo box backgrounds; a brush that cannot be made
// leaves its control in the system's colours.
void CFileBrowserWindow::CreateBrushes() {
  constexpr int kSkinColors[2] = {kEditBackgroundColor, kComboBackgroundColor};
  DeleteBrushes();
  DisplayLockScope lock;
  const CDDSkin& skin = GetHost().GetDDSkin();
  // Without a loaded colour set both brushes are made from colour value 0, which is black.
  const bool colored = skin.IsLoaded() && skin.GetColorSet().IsCreated();
  for (int index = 0; index < 2; ++index) {
    m_Brushes[index] = CreateSolidBrush(colored ? skin.GetColorSet().GetSourceColor(kSkinColors[index]) : 0);
    if (!m_Brushes[index])
      LogFormat(LOGCODE_WARNING, "%s\n",
                LocalText("GDIError.CreateBrushNonFatal", "Warning: Unable to create brush. Wrong colors might result.")
                    .c_str());
  }
}

// Clearing each handle allows repeated calls: CreateBrushes, ReleaseSkin and DestroyControls all
// come through here.
void CFileBrowserWindow::DeleteBrushes() {
  for (HBRUSH& brush : m_Brushes) {
    if (brush) DeleteObject(brush);
    brush = nullptr;
  }
}

// Top to bottom: the info line, the tree and the list beside each other
// (shared by their weights, the splitter between them), the path row, the
// filter list and the buttons (right-aligned, equally spaced).
void CFileBrowserWindow::LayOut() {
  const int left = GetMargin(0);
  const int top = GetMargin(1);
  const int width = std::max(GetClientWidth(), 1);
  const int bottom = top + std::max(GetClientHeight(), 1);
  // The lower rows are stacked upwards from the bottom edge and the tree and list take what
  // remains. With bottom 450 and heights of 24 (buttons), 22 (filter) and 15 (path), the tops are
  // 426, 400 and 381, and the tree ends at 377.
  const int buttonTop = bottom - m_ButtonHeight;
  const int filterTop = buttonTop - kGap - m_FilterHeight;
  const int pathTop = filterTop - kGap - m_PathHeight;
  const int rowTop = top + m_InfoHeight + kGap;
  // Keeps the row at least one pixel high when the window is too low for all parts.
  const int rowBottom = std::max(pathTop - kGap, rowTop + 1);
  // At least 2, so that the clamp below has a valid range and both sides get a pixel.
  const int shared = std::max(width - kSplitterWidth, 2);
  const double total = m_TreeWeight + m_ListWeight;
  // Rounds to the nearest pixel. For a width of 620 and weights 0.5 and 1, shared is 615 and the
  // tree gets 205, the list 410. After a drag the weights are pixel widths adding up to shared, so
  // the tree gets exactly the dragged width.
  int treeWidth = total > 0 ? static_cast<int>(shared * (m_TreeWeight / total) + 0.5) : shared / 2;
  treeWidth = std::clamp(treeWidth, 1, shared - 1);
  m_TreeRect = {left, rowTop, left + treeWidth, rowBottom};
  m_SplitterRect = {m_TreeRect.right, rowTop, m_TreeRect.right + kSplitterWidth, rowBottom};
  m_ListRect = {m_SplitterRect.right, rowTop, left + width, rowBottom};
  auto place = [](HWND control, const RECT& rect) {
    if (control) MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  };
  place(GetTree(), m_TreeRect);
  place(GetList(), m_ListRect);
  const int pathLeft = left + m_PathLabelWidth + kGap;
  place(m_PathEdit, RECT{pathLeft, pathTop, left + width, pathTop + m_PathHeight});
  // The layer's drop-down list sizes its own list when it opens: its
  // window is the closed field alone.
  place(m_FilterCombo, RECT{left, filterTop, left + width, filterTop + m_FilterHeight});

  // The skin-drawn controls are not moved but destroyed and made anew on each layout, so no
  // pointer to one may be kept across this call.
  GetControls().DestroyAll(true);
  m_InfoLabel = nullptr;
  SkinControlStyle style{};
  // Without a style the native controls are already in place, but no labels or buttons are made.
  if (!m_Text.GetSkinControlStyle(&style)) return;
  DisplayLockScope lock;
  // Four gaps for four buttons, one to the left of each, so the last ends at the right edge. With
  // a width of 620 and 80-pixel buttons the gap is 75 and the buttons start at 75, 230, 385 and
  // 540 from the left margin.
  const int gap = std::max((width - 4 * m_ButtonWidth) / 4, 0);
  const int ids[4] = {kAddButton, kAddAndPlayButton, kRefreshButton, kCloseButton};
  for (int index = 0; index < 4; ++index) {
    const int x = left + (index + 1) * gap + index * m_ButtonWidth;
    const RECT rect{x, buttonTop, x + m_ButtonWidth, bottom};
    CreateButton(ids[index], ButtonTexts()[index], &rect, style, false);
  }
  const RECT info{left, top, left + width, top + m_InfoHeight};
  m_InfoLabel = CreateLabel(kInfoLabelId, m_InfoText.c_str(), &info, 0);
  const RECT pathLabel{left, pathTop, left + m_PathLabelWidth, pathTop + m_PathHeight};
  CreateLabel(kPathLabelId, LocalText("CFileBrowserWindow.PathLabel", "Path:").c_str(), &pathLabel, 0);
  PlaceIntroPages();
  InvalidateRect(nullptr);
}

// The text is kept even while there is no label; LayOut creates the next label from it.
void CFileBrowserWindow::SetInfoText(const std::string& text) {
  m_InfoText = text;
  if (m_InfoLabel) m_InfoLabel->SetText(text.c_str());
}

LRESULT CFileBrowserWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kFirstSelectionMessage: RunFirstSelection(); return 0;
    // The value 0 stands for the file listener and 1 for the folder listener, as given to their
    // constructors.
    case kInfoChangedMessage: UpdateChangedRows(wParam == 0 ? m_FileListener : m_FolderListener); return 0;
    case kTreeInfoChangedMessage:
      if (wParam == 1 && !m_Detached)
        UpdateTreeItems(reinterpret_cast<HTREEITEM>(SendMessageA(GetTree(), TVM_GETNEXTITEM, TVGN_ROOT, 0)),
                        reinterpret_cast<const FolderInfoRecord*>(lParam));
      return 0;
    case WM_SIZE: {
      const LRESULT result = CAuxWindow::WindowProc(message, wParam, lParam);
      // The base class handles the new size first. Before a skin is applied the part sizes are not
      // measured, so the layout waits for ApplySkin.
      if (IsSkinApplied()) LayOut();
      return result;
    }
    default: return CAuxWindow::WindowProc(message, wParam, lParam);
  }
}

LRESULT CFileBrowserWindow::OnNotify(WPARAM id, NMHDR* header) {
  if (!header) return 0;
  if (id == kTreeId) {
    auto* info = reinterpret_cast<NMTREEVIEWA*>(header);
    switch (header->code) {
      case TVN_ITEMEXPANDINGA:
        // Sent before the item opens, so the children are in place when it does. Returning 0 lets
        // the expansion go on.
        if (info->action == TVE_EXPAND) FillChildren(info->itemNew.hItem);
        return 0;
      case TVN_SELCHANGEDA:
        // Values 0 and 1 mark the placeholder items; a larger one is a folder record. When a
        // placeholder gets selected, the selection goes back to the current folder, which notifies
        // again, this time with a real record.
        if (info->itemNew.hItem && info->itemNew.lParam > kLoadingData)
          SelectFolder(info->itemNew.hItem);
        else if (m_CurrentFolder)
          SendMessageA(GetTree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_CurrentFolder));
        return 0;
      case TVN_BEGINDRAGA: DragTreeFolder(info->itemNew.hItem); return 0;
      // A click on the folder already selected changes no selection, so TVN_SELCHANGEDA does not
      // come. It is handled here as a return to the folder itself. The notification carries no
      // item, hence the hit test at the cursor.
      case NM_CLICK: {
        TVHITTESTINFO hit{};
        GetCursorPos(&hit.pt);
        ScreenToClient(GetTree(), &hit.pt);
        const auto item = reinterpret_cast<HTREEITEM>(SendMessageA(GetTree(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (item && item == m_CurrentFolder) {
          LVITEMA state{};
          state.stateMask = LVIS_SELECTED;
          // Index -1 addresses all rows; an empty state under the selected mask deselects them.
          SendMessageA(GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
          // Needed as well as the deselection: if no row was selected, no LVN_ITEMCHANGED follows
          // to rewrite the field.
          RewritePathField();
        }
        return 0;
      }
      default: return 0;
    }
  }
  if (id != kListId) return 0;
  switch (header->code) {
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      // The exclusive or keeps only the bits that changed. A row that goes from focused and
      // selected to selected alone changes just the focus and leaves the path field as it is.
      if ((change->uChanged & LVIF_STATE) && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED))
        RewritePathField();
      return 0;
    }
    case LVN_BEGINDRAG: DragRows(); return 0;
    case LVN_KEYDOWN: OnListKey(reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey); return 0;
    case NM_DBLCLK: {
      const int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
      // The row is -1 for a double click beside the rows. The right click below passes even that
      // value on, so ShowContextMenu is also called with no row.
      if (row >= 0) ActOnRow(row, true);
      return 0;
    }
    case NM_RCLICK: {
      const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
      ShowContextMenu(click->iItem, click->ptAction);
      return 0;
    }
    default: return 0;
  }
}

void CFileBrowserWindow::OnCommand(UINT notifyCode, UINT id, HWND control) {
  if (id == kFilterComboId && notifyCode == CBN_SELCHANGE) {
    // With nothing selected the first entry is chosen. CB_SETCURSEL sends no CBN_SELCHANGE, so
    // this does not re-enter.
    if (SendMessageA(m_FilterCombo, CB_GETCURSEL, 0, 0) == CB_ERR) SendMessageA(m_FilterCombo, CB_SETCURSEL, 0, 0);
    RefillFileList();
    return;
  }
  CAuxWindow::OnCommand(notifyCode, id, control);
}

void CFileBrowserWindow::OnControlClicked(CDDControl* control) {
  switch (control->GetId()) {
    case kAddButton: AddPathText(control, false); break;
    case kAddAndPlayButton: AddPathText(control, true); break;
    case kRefreshButton: RefreshCurrentFolder(); break;
    // Only hides the window; its controls, rows and listeners stay.
    case kCloseButton: Show(false); break;
    default: break;
  }
}

void CFileBrowserWindow::OnTick() { Poll(); }

// Tests the same rectangle as HasControlAt and OnMouseButtonDown, so the cursor shows exactly
// where a drag can begin. PtInRect leaves out the right and bottom edges: a strip starting at 210
// covers x from 210 to 214.
int CFileBrowserWindow::GetCursorAt(int x, int y) {
  const POINT point{x, y};
  if (PtInRect(&m_SplitterRect, point)) return kSizeWECursor;
  return CAuxWindow::GetCursorAt(x, y);
}

bool CFileBrowserWindow::HasControlAt(int x, int y) {
  const POINT point{x, y};
  return PtInRect(&m_SplitterRect, point) || CAuxWindow::HasControlAt(x, y);
}

void CFileBrowserWindow::OnMouseButtonDown(int button, int x, int y) {
  const POINT point{x, y};
  if (button == 0 && !m_SplitterDragging && PtInRect(&m_SplitterRect, point)) {
    CancelSizing();
    // With the capture, moves and the release still arrive when the mouse leaves the window.
    SetCapture(GetWindowHandle());
    m_SplitterDragging = true;
    // Remembers where in the strip it was grabbed, so it does not jump on the first move. Grabbed
    // at 212 with its edge at 210, the offset is 2, and a move to 312 puts the edge at 310.
    m_GrabOffset = x - m_SplitterRect.left;
    return;
  }
  CAuxWindow::OnMouseButtonDown(button, x, y);
}

void CFileBrowserWindow::OnMouseMove(int x, int y) {
  if (m_SplitterDragging) {
    DragSplitter(x - m_GrabOffset);
    return;
  }
  CAuxWindow::OnMouseMove(x, y);
}

void CFileBrowserWindow::OnMouseButtonUp(int button, int x, int y) {
  if (button == 0 && m_SplitterDragging) {
    EndSplitterDrag();
    return;
  }
  CAuxWindow::OnMouseButtonUp(button, x, y);
}

// When another window takes the capture the drag ends where it stands, with the last weights kept;
// there is no capture left to release.
void CFileBrowserWindow::OnCaptureChanged(HWND newCapture) {
  if (m_SplitterDragging && newCapture != GetWindowHandle()) {
    m_SplitterDragging = false;
    return;
  }
  CAuxWindow::OnCaptureChanged(newCapture);
}

// The splitter at `position` (its left edge), kept between the left border
// and the client's right edge; the tree takes the width up to it and the
// list the rest of what both had, so neither weight reaches 0.
void CFileBrowserWindow::DragSplitter(int position) {
  const int left = GetMargin(0);
  const int shared = (m_TreeRect.right - m_TreeRect.left) + (m_ListRect.right - m_ListRect.left);
  // Before the first layout both rectangles are empty, and the clamp below would have its upper
  // bound under its lower one.
  if (shared < 2) return;
  const int treeWidth = std::clamp(position - left, 1, shared - 1);
  // Copied because LayOut overwrites m_SplitterRect; both the old and the new strip have to be
  // repainted.
  const RECT oldSplitter = m_SplitterRect;
  m_TreeWeight = treeWidth;
  m_ListWeight = shared - treeWidth;
  LayOut();
  InvalidateRect(&oldSplitter);
  InvalidateRect(&m_SplitterRect);
  PostMessageA(GetWindowHandle(), kWindowPaintDirtyMessage, 0, 0);
}

void CFileBrowserWindow::EndSplitterDrag() {
  if (!m_SplitterDragging) return;
  // Cleared before the release, because ReleaseCapture calls back into OnCaptureChanged at once;
  // with the flag down that call goes to the base class as an ordinary capture change.
  m_SplitterDragging = false;
  if (GetCapture() == GetWindowHandle()) ReleaseCapture();
}
