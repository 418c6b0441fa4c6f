// The playlist window's making, skin, layout and message routing; its rows
// are in PlayListRows.cpp and its commands in PlayListCommands.cpp.
#include "windows/playlist/PlayListWindow.h"

#include <algorithm>
#include <array>

#include "app/core/System.h"
#include "app/ui/MainWindowSet.h"
#include "display/controls/DDButtons.h"
#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/WindowsError.h"
#include "foundation/runtime/Error.h"
#include "playback/playersystem/PlayerSystem.h"
#include "windows/playlist/PlayListColumns.h"

// Builds the skinned playlist window and routes its messages, keyboard and mouse input and button
// clicks to the row and command methods. Create makes the native controls first, fills the rows,
// then builds a layout tree at token sizes, which ApplySkin replaces with measured sizes before
// placing everything. ApplySkin runs again on a resize and recreates the skin buttons, so nothing
// may hold on to a button across it. Record changes take a separate path: the listener gathers
// them in a mailbox, and the window takes them on a posted message or at its next tick. Destroy
// saves the window's place and column widths while the handles still exist, then takes the parts
// down.
TWL_IMPLEMENT_CLASS(CPlayListWindow, CAuxWindow)

namespace {

constexpr const char* kWindowName = "PlayListEditor";
constexpr int kDefaultWidth = 620;
constexpr int kDefaultHeight = 450;
constexpr WORD kFolderIconResource = 114;
constexpr int kTextMarginX = 10;
constexpr int kTextMarginY = 8;
constexpr int kSeparator = 4;
constexpr int kAnimationMinGap = 14;
// Record changes outside this mask are dropped before they reach the mailbox, so a column that
// shows another kind of change needs its flag added here.
constexpr DWORD kChangesShown = FILEOBJECT_CHANGED_TYPETEXT | FILEOBJECT_CHANGED_TYPEICON | FILEOBJECT_CHANGED_THIRDVALUE;

// The buttons in the order of their texts.
constexpr std::array<int, 11> kButtonIds = {
    CPlayListWindow::kAddButton,      CPlayListWindow::kRemoveButton,          CPlayListWindow::kRemoveAllButton,
    CPlayListWindow::kIntegrateFolderButton, CPlayListWindow::kIntegrateTreeButton, CPlayListWindow::kLoadButton,
    CPlayListWindow::kSaveButton,     CPlayListWindow::kCloseButton,           CPlayListWindow::kBurnButton,
    CPlayListWindow::kFindButton,     CPlayListWindow::kCurrentButton};
// Layout keys of the list and the find field beside the buttons' ids.
constexpr int kListItem = CPlayListWindow::kListId;
constexpr int kFindFieldItem = CPlayListWindow::kFindFieldId;

// The order must match kButtonIds, since SlotOf finds a text by the position of its button's id.
// The strings are copied into the vector, so nothing refers to the LocalText results afterwards.
std::vector<std::string> ButtonTexts() {
  return {
      LocalText("CPlayListWindow.ButtonAdd", "Add").c_str(),
      LocalText("CPlayListWindow.ButtonRemove", "Remove").c_str(),
      LocalText("CPlayListWindow.ButtonRemoveAll", "Remove All").c_str(),
      LocalText("CPlayListWindow.ButtonIntegrateFolder", "Integrate Folder").c_str(),
      LocalText("CPlayListWindow.ButtonIntegrateTree", "Integrate Tree").c_str(),
      LocalText("CPlayListWindow.ButtonLoad", "Load").c_str(),
      LocalText("CPlayListWindow.ButtonSave", "Save").c_str(),
      LocalText("CPlayListWindow.ButtonClose", "Close").c_str(),
      LocalText("CPlayListWindow.ButtonBurn", "Burn to CD").c_str(),
      LocalText("CPlayListWindow.ButtonFind", "Find").c_str(),
      LocalText("CPlayListWindow.ButtonGotoCurrent", "Go to current").c_str(),
  };
}

// Gives the index of a button's text, for example 8 for kBurnButton. An id missing from kButtonIds
// gives 11, one past the last text, so callers must pass listed ids only.
size_t SlotOf(int id) {
  return static_cast<size_t>(std::find(kButtonIds.begin(), kButtonIds.end(), id) - kButtonIds.begin());
}

std::unique_ptr<CLayoutItem> Item(int minWidth, int minHeight, double horizontal, double vertical) {
  return std::make_unique<CLayoutItem>(minWidth, minHeight, horizontal, vertical);
}

}  // namespace

CPlayListWindow::CPlayListWindow(CWindowHost& host, CMainWindowSet& windows, CSystem& system, CPlayerSystem& players)
    : CAuxWindow(host), m_Windows(windows), m_Players(players), m_Texts(ButtonTexts()), m_System(system) {}

// The qualified name fixes which Destroy runs, as virtual dispatch in a destructor no longer
// reaches a derived class. The members it uses are still alive at this point.
CPlayListWindow::~CPlayListWindow() { CPlayListWindow::Destroy(); }

void CPlayListWindow::InfoListener::OnFileObjectChanged(FileObjectInfoRecord* record, DWORD changes) {
  // May run on a thread other than the window's, so it touches the mailbox alone and no rows or
  // controls.
  if (changes & kChangesShown) m_Changes.Add(record, changes);
}

void CPlayListWindow::Create(HWND owner) {
  RECT place{};
  LoadWindowRect(&place, kWindowName, kDefaultWidth, kDefaultHeight, owner, 0, 0);
  CAuxWindow::Create(kWindowName, LocalText("CPlayListWindow.Caption", "PlayList Manager").c_str(), place.left,
                     place.top, place.right - place.left, place.bottom - place.top, owner, nullptr, true);
  // The listener gets its target window before FillRows, so a change heard while the rows are
  // being made already has somewhere to be posted.
  m_Listener.SetWindow(GetWindowHandle());
  CreateList();
  InsertColumns();
  CreateDragDrop();
  // When the icon cannot be loaded, the folder image index stays 0.
  if (HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kFolderIconResource)))
    m_FolderImage = m_System.GetIconManager().GetIconIndex(icon);
  CreateFindField();
  SetControlColor(m_FindField, kEditColors, 0);
  SetControlColor(GetList(), kListColors, 0);
  FillRows();
  // The 1 x 1 sizes are placeholders. The tree must exist before ApplySkin, which returns early
  // without it and otherwise rebuilds it at measured sizes.
  BuildLayout(LayoutSizes{});
  AddIntroPages();
  ApplySkin();
}

void CPlayListWindow::CreateList() {
  // LVS_SHAREIMAGELISTS keeps the control from destroying its image lists when it goes.
  // LVS_SHOWSELALWAYS keeps the selection visible while a button or the find field has the focus.
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS |
                           LVS_NOSORTHEADER;
  if (!m_List.Create(GetHost(), "PlayList", kStyle, 0, 0, 400, 400, GetWindowHandle(), kListId, nullptr)) {
    // The window already exists here, so it is taken down before the exception leaves Create.
    Destroy();
    ThrowError<CWindowsError>("WindowError.Caption", "Window error", "WindowError.CreateListView",
                              "Error creating list view control.");
  }
}

void CPlayListWindow::InsertColumns() {
  HWND list = GetList();
  const std::array<std::string, playlistcolumns::kCount> headers = playlistcolumns::Headers();
  std::array<int, playlistcolumns::kCount> widths{};
  // Without stored widths, a column gets the wider of its sample text and its header, plus 16
  // pixels because the measured string width has no room for the cell's padding. A sample of 40
  // and a header of 52 give 68.
  if (!playlistcolumns::LoadWidths(widths)) {
    for (int column = 0; column < kColumnCount; ++column) {
      const auto width = [list](const std::string& text) {
        return static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
      };
      widths[static_cast<size_t>(column)] =
          std::max(width(playlistcolumns::kSamples[column]), width(headers[static_cast<size_t>(column)])) + 16;
    }
  }
  for (int column = 0; column < kColumnCount; ++column) {
    LVCOLUMNA info{};
    info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_ORDER;
    info.fmt = LVCFMT_LEFT;
    info.cx = widths[static_cast<size_t>(column)];
    info.pszText = const_cast<char*>(headers[static_cast<size_t>(column)].c_str());
    // Nr shows first, File second, the rest where they were made.
    info.iOrder = column == kFileColumn ? 1 : column == kNumberColumn ? 0 : column;
    // Columns go in by ascending Column value, so the list's subitem index equals the enum value
    // whatever the display order. StoreColumnWidths reads the widths back by the same index.
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
  }
  m_List.SubclassHeader();
}

void CPlayListWindow::CreateFindField() {
  m_FindField = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 10, 10,
                                GetWindowHandle(), reinterpret_cast<HMENU>(kFindFieldId), GetModuleHandleA(nullptr),
                                nullptr);
  if (!m_FindField) {
    Destroy();
    ThrowError<CWindowsError>("WindowError.Caption", "Windows error", "WindowError.CreateEdit",
                              "Error creating edit control");
  }
  // The object pointer is stored before the procedure is swapped, so the static FindFieldProc can
  // find its window from the first message on. The former procedure is kept in m_FindFieldProc.
  SetWindowLongPtrA(m_FindField, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_FindFieldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(m_FindField, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPlayListWindow::FindFieldProc)));
  if (HFONT font = GetHost().GetControlFont())
    SendMessageA(m_FindField, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// The list and the find row beside a column of buttons, at the sizes the
// skin's fonts give (1 x 1 while there is no skin).
void CPlayListWindow::BuildLayout(const LayoutSizes& sizes) {
  // Assigning the new root frees the former tree, and with it every item that m_Items, m_UpperGap
  // and m_LowerGap point to. They must all be set again before anyone reads them.
  m_Root = std::make_unique<CLayoutBox>(CLayoutBox::kVertical, 1, 1);
  m_Items.clear();
  auto* main = static_cast<CLayoutBox*>(
      m_Root->InsertChild(std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1, 1)));
  auto* left = static_cast<CLayoutBox*>(main->InsertChild(std::make_unique<CLayoutBox>(CLayoutBox::kVertical, 1, 1)));
  main->InsertChild(Item(kSeparator, 0, 0, 0));
  auto* buttons = static_cast<CLayoutBox*>(main->InsertChild(std::make_unique<CLayoutBox>(CLayoutBox::kVertical, 0, 1)));

  // The list has a share in both directions and the find row none vertically, so extra height goes
  // to the list.
  m_Items[kListItem] = left->InsertChild(Item(1, 1, 1, 1));
  left->InsertChild(Item(0, kSeparator, 0, 0));
  auto* find = static_cast<CLayoutBox*>(left->InsertChild(std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1, 0)));
  m_Items[kFindButton] = find->InsertChild(Item(sizes.find.cx, sizes.find.cy, 0, 0));
  find->InsertChild(Item(kSeparator, 0, 0, 0));
  m_Items[kFindFieldItem] = find->InsertChild(Item(1, sizes.fieldHeight, 1, 0));
  find->InsertChild(Item(kSeparator, 0, 0, 0));
  m_Items[kCurrentButton] = find->InsertChild(Item(sizes.current.cx, sizes.current.cy, 0, 0));

  const int column[] = {kAddButton,           kRemoveButton, kRemoveAllButton, kIntegrateFolderButton,
                        kIntegrateTreeButton, kLoadButton,   kSaveButton};
  for (size_t at = 0; at < std::size(column); ++at) {
    if (at > 0) buttons->InsertChild(Item(0, kSeparator, 0, 0));
    m_Items[column[at]] = buttons->InsertChild(Item(sizes.button.cx, sizes.button.cy, 0, 0));
  }
  // This gap and the one below Burn have the same minimum and the same vertical share, so Burn
  // sits midway between Save and Close as the window grows.
  m_UpperGap = buttons->InsertChild(Item(0, kSeparator, 0, 1));
  m_Items[kBurnButton] = buttons->InsertChild(Item(sizes.button.cx, sizes.button.cy, 0, 0));
  m_LowerGap = buttons->InsertChild(Item(0, kSeparator, 0, 1));
  m_Items[kCloseButton] = buttons->InsertChild(Item(sizes.button.cx, sizes.button.cy, 0, 0));
  // Works out the minimum sizes that ComputeSizes reads next. The items have no usable rectangles
  // until ApplySkin calls Arrange.
  m_Root->ComputeSize();
}

// One size for the nine column buttons (the widest of their texts), the
// find row's buttons each on its own text, the field one line of its font
// high;
// the layout is made anew at them.
void CPlayListWindow::ComputeSizes() {
  SkinControlStyle style{};
  // Without a skin style nothing can be measured, and the existing layout stays in use.
  if (!m_Text.GetSkinControlStyle(&style)) return;
  LayoutSizes sizes;
  std::vector<const char*> column;
  // Takes slots 0 to 8, Add to Burn. This relies on kBurnButton coming after the other column
  // buttons in kButtonIds and before Find and Go to current, which are measured separately.
  for (size_t slot = 0; slot <= SlotOf(kBurnButton); ++slot) column.push_back(m_Texts[slot].c_str());
  int width = 1;
  int height = 1;
  m_Text.MeasureTextExtent(style, static_cast<int>(column.size()), column.data(), &width, &height, kTextMarginX,
                           kTextMarginY);
  sizes.button = {width, height};
  const char* find = m_Texts[SlotOf(kFindButton)].c_str();
  m_Text.MeasureTextExtent(style, 1, &find, &width, &height, kTextMarginX, kTextMarginY);
  sizes.find = {width, height};
  const char* current = m_Texts[SlotOf(kCurrentButton)].c_str();
  m_Text.MeasureTextExtent(style, 1, &current, &width, &height, kTextMarginX, kTextMarginY);
  sizes.current = {width, height};
  // The field draws in the control font, not the skin's: it is as high as
  // that font's text.
  sizes.fieldHeight = (m_FindField ? CalcSize(m_FindField) : 1) + 2;
  BuildLayout(sizes);
  SetMinClientSize(m_Root->GetMinWidth(), m_Root->GetMinHeight());
}

void CPlayListWindow::ApplySkin() {
  CAuxWindow::ApplySkin();
  // A call that comes before Create has made the list and the layout, or after Destroy, ends with
  // the base class's work.
  if (!m_Root || !GetList()) return;
  ComputeSizes();
  // The layout lies inside the window's margins and is at least 1 x 1. Margins of 8 and 24 with a
  // client area of 600 x 400 give the rectangle 8, 24, 608, 424.
  const RECT client{GetMargin(0), GetMargin(1), GetMargin(0) + std::max(GetClientWidth(), 1),
                    GetMargin(1) + std::max(GetClientHeight(), 1)};
  m_Root->Arrange(client);

  // The buttons are made anew rather than moved, because the skin, their sizes and their places
  // may all have changed.
  GetControls().DestroyAll(true);
  SkinControlStyle style{};
  const bool skinned = m_Text.GetSkinControlStyle(&style);
  {
    // The lock ends with this block, before the child windows are moved and shown, since those
    // calls send window messages synchronously.
    DisplayLockScope lock;
    if (skinned)
      for (int id : kButtonIds) {
        // BuildLayout must have made an item for each id in kButtonIds. A missing one would be
        // inserted here as a null pointer and then used.
        const RECT rect = m_Items[id]->GetRect();
        if (CDDControl* button = CreateButton(id, m_Texts[SlotOf(id)].c_str(), &rect, style, false))
          button->CreateFocusWindow(GetWindowHandle(), 1);
      }
    m_List.UpdateColors();
  }
  // New buttons carry no state over from the destroyed ones, so enabling and disabling has to
  // follow their creation.
  UpdateButtonStates();
  SetButtonEnabled(kCurrentButton, m_Players.GetCurrentEntry() != nullptr);
  StartAnimations();
  const RECT list = m_Items[kListItem]->GetRect();
  MoveWindow(GetList(), list.left, list.top, list.right - list.left, list.bottom - list.top, TRUE);
  // Undoes the hiding done by ReleaseSkin.
  ShowWindow(GetList(), SW_SHOW);
  const RECT field = m_Items[kFindFieldItem]->GetRect();
  MoveWindow(m_FindField, field.left, field.top, field.right - field.left, field.bottom - field.top, TRUE);
  SetIntroTargets();
}

// Busy lines in the gaps above and below Burn to CD, when they are roomy.
void CPlayListWindow::StartAnimations() {
  // Stopping comes first, so the early returns below leave no line running in a gap that has moved
  // or shrunk.
  for (CLineAnimationWindow& animation : m_Animations) animation.Stop();
  // The upper gap is tested for both, as they are laid out alike. A height of 14 is still too
  // small, 15 is enough.
  if (!m_UpperGap || m_UpperGap->GetRect().bottom - m_UpperGap->GetRect().top <= kAnimationMinGap) return;
  DWORD color = 0;
  {
    DisplayLockScope lock;
    const CDDSkin& skin = GetHost().GetDDSkin();
    if (!skin.IsLoaded()) return;
    color = skin.GetColorSet().GetColor(1);
  }
  // The two lines run towards each other, both towards the Burn button.
  m_Animations[0].Setup(this, m_UpperGap->GetRect(), CLineAnimationWindow::kDownwards, 8, 2, 2, 200, color);
  m_Animations[1].Setup(this, m_LowerGap->GetRect(), CLineAnimationWindow::kUpwards, 8, 2, 2, 200, color);
  for (CLineAnimationWindow& animation : m_Animations) animation.Start();
}

// Counterpart of ApplySkin: the skin buttons are destroyed, while the native list is just hidden
// and keeps its rows.
void CPlayListWindow::ReleaseSkin(int phase) {
  for (CLineAnimationWindow& animation : m_Animations) animation.Stop();
  CAuxWindow::ReleaseSkin(phase);
  GetControls().DestroyAll(true);
  if (GetList()) {
    EraseInsertionMark();
    ShowWindow(GetList(), SW_HIDE);
  }
}

void CPlayListWindow::OnShow(bool shown) {
  CAuxWindow::OnShow(shown);
  if (shown) AskForIntro();
}

[[gnu::hot]] void CPlayListWindow::Update() {
  for (CLineAnimationWindow& animation : m_Animations)
    if (animation.IsRunning()) animation.Tick();
  // Changes whose message could not be posted (a full queue) wait here.
  if (m_Listener.Changes().HasUntaken()) UpdateChangedRows();
}

// Listeners go before the records do: the program frees them after the
// windows are told to prepare, and before the windows are destroyed.
void CPlayListWindow::PrepareExit() { StopListeningToAll(); }

// The order matters: the window's place is stored while its handle is valid, the controls go
// before their parent window, and the layout tree goes last, once the pointers into it are
// cleared. The handle tests skip the storing when the destructor runs this a second time.
void CPlayListWindow::Destroy() {
  if (GetList()) RemoveControlColor(GetList());
  if (GetWindowHandle()) StoreWindowRect(nullptr, nullptr);
  DestroyControls();
  CAuxWindow::Destroy();
  m_Items.clear();
  m_UpperGap = nullptr;
  m_LowerGap = nullptr;
  m_Root.reset();
}

void CPlayListWindow::DestroyControls() {
  // The widths can be read only from a live list, so this comes before m_List.Destroy.
  if (GetWindowHandle() && GetList()) StoreColumnWidths();
  DestroyDragDrop();
  StopListeningToAll();
  m_List.Destroy();
  // The target is cleared after listening has stopped, so no later change is posted to a window
  // handle that is going away.
  m_Listener.SetWindow(nullptr);
  if (m_FindField) {
    RemoveControlColor(m_FindField);
    DestroyWindow(m_FindField);
    m_FindField = nullptr;
  }
  // The search state refers to an entry this window does not own, so it is dropped rather than
  // kept for a window created again.
  m_LastFound = nullptr;
  m_LastSearch.clear();
  m_CurrentRow = -1;
}

void CPlayListWindow::StoreColumnWidths() {
  std::array<int, playlistcolumns::kCount> widths{};
  for (int column = 0; column < kColumnCount; ++column)
    widths[static_cast<size_t>(column)] =
        static_cast<int>(SendMessageA(GetList(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
  playlistcolumns::StoreWidths(widths);
}

LRESULT CPlayListWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kInfoChangedMessage) {
    UpdateChangedRows();
    return 0;
  }
  if (message == WM_SIZE && GetList() && m_Root) {
    // The base class handles the new size first, then ApplySkin lays everything out again and
    // recreates the buttons. A WM_SIZE that arrives during creation, before the list and layout
    // exist, goes to the base class alone.
    const LRESULT result = CAuxWindow::WindowProc(message, wParam, lParam);
    if (IsSkinApplied()) ApplySkin();
    return result;
  }
  return CAuxWindow::WindowProc(message, wParam, lParam);
}

LRESULT CPlayListWindow::OnNotify(WPARAM id, NMHDR* header) {
  if (!header || header->hwndFrom != GetList()) return CAuxWindow::OnNotify(id, header);
  switch (header->code) {
    // The result is returned directly because the list view reads it as drawing instructions. The
    // other notifications below go on to the base class, whose answer is used.
    case NM_CUSTOMDRAW: return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    case LVN_KEYDOWN: OnListKey(reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey); break;
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK:
    // For these codes a list view passes an NMITEMACTIVATE, which holds the row and the point
    // clicked, so the cast from the plain header is valid.
    case NM_RDBLCLK: OnListClick(header->code, *reinterpret_cast<NMITEMACTIVATE*>(header)); break;
    case LVN_BEGINDRAG: BeginDrag(); break;
    default: break;
  }
  return CAuxWindow::OnNotify(id, header);
}

void CPlayListWindow::OnControlClicked(CDDControl* control) {
  switch (control->GetId()) {
    // Add inserts nothing itself: it brings up the file browser window.
    case kAddButton: m_Windows.ShowWindowByIndex(CMainWindowSet::kFileBrowserWindowIndex, true); break;
    case kRemoveButton: Remove(); break;
    case kRemoveAllButton: RemoveAll(); break;
    case kIntegrateFolderButton: Integrate(false); break;
    case kIntegrateTreeButton: Integrate(true); break;
    case kLoadButton: Load(); break;
    case kSaveButton: Save(); break;
    // Close hides the window without destroying it, so the rows and listeners stay and showing it
    // again needs no Create.
    case kCloseButton: Show(false); break;
    case kBurnButton: Burn(); break;
    case kFindButton: Find(); break;
    case kCurrentButton: ShowCurrentEntry(); break;
    default: break;
  }
}
