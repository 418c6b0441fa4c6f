// The skin browser's making, layout, skin and commands; its rows are in
// SkinBrowserRows.cpp, its introduction in SkinBrowserIntro.cpp and the
// compiling of a skin folder in SkinBrowserCompile.cpp.
#include "windows/skinbrowser/SkinBrowserWindow.h"

#include <algorithm>

#include "app/core/System.h"
#include "app/ui/HelpPages.h"
#include "app/ui/SkinLoader.h"
#include "display/controls/DDButtons.h"
#include "display/controls/DDTextControls.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/WindowsError.h"
#include "foundation/icons/IconManager.h"
#include "foundation/runtime/Error.h"

// Builds the window, fits it to the skin and carries out its commands. Create makes the list view
// and a layout tree with placeholder sizes; ApplySkin then measures the texts in the skin's fonts,
// arranges the tree, makes the surface-drawn controls at the resulting rectangles and refills the
// list. The controls last only as long as the applied skin, while the list view and layout stay
// until Destroy. Clicks and list notifications lead to the commands; activating a skin goes
// through a posted message, because it rebuilds the very controls that asked for it.
TWL_IMPLEMENT_CLASS(CSkinBrowserWindow, CAuxWindow)

namespace {

// Also the key under which the window's place is stored, so Create and Destroy must use the same
// name.
constexpr const char* kSkinBrowserWindowName = "SkinBrowser";
constexpr int kSkinBrowserDefaultWidth = 620;
constexpr int kSkinBrowserDefaultHeight = 450;
constexpr WORD kSkinFolderIconResource = 116;
constexpr WORD kFileIconResource = 117;
constexpr int kSkinBrowserTextMarginX = 10;
constexpr int kSkinBrowserTextMarginY = 8;
constexpr int kDownloadPage = 5;
// The skin's "ListHighlightedText" colour.
constexpr int kCurrentSkinRowColor = 16;
// Names of the boxes' gap templates.
constexpr const char* kGap = "gap";

// Same order as m_ButtonTexts and m_Items.buttons; one index serves all three.
constexpr int kSkinBrowserButtonIds[4] = {CSkinBrowserWindow::kActivateButton, CSkinBrowserWindow::kCompileButton,
                                          CSkinBrowserWindow::kRefreshButton, CSkinBrowserWindow::kCloseButton};
constexpr int kNameLabelIds[3] = {CSkinBrowserWindow::kArtistNameLabel, CSkinBrowserWindow::kCopyrightNameLabel,
                                  CSkinBrowserWindow::kInfoNameLabel};
constexpr int kValueLabelIds[3] = {CSkinBrowserWindow::kArtistLabel, CSkinBrowserWindow::kCopyrightLabel,
                                   CSkinBrowserWindow::kInfoLabel};

std::string Text(const char* key, const char* text) { return LocalText(key, text).c_str(); }

std::unique_ptr<CLayoutItem> SkinBrowserItem(int minWidth, int minHeight, double horizontal, double vertical) {
  return std::make_unique<CLayoutItem>(minWidth, minHeight, horizontal, vertical);
}

// A box whose "gap" template is the given item.
std::unique_ptr<CLayoutBox> BoxWithGap(INT direction, double horizontal, std::unique_ptr<CLayoutItem> gap) {
  auto box = std::make_unique<CLayoutBox>(direction, horizontal, 0);
  box->SetItem(kGap, std::move(gap));
  return box;
}

// Gives the icon's index in the shared icon list, or -1 when the resource cannot be loaded or the
// list refuses it. Errors end here so that a row picture cannot make Create fail.
int LoadRowIcon(CIconManager& icons, WORD resource) {
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource));
  if (!icon) return -1;
  try {
    return icons.GetIconIndex(icon);
  } catch (CError* error) {
    // A shared list that cannot take the icon leaves the rows without it.
    DisposeError(error);
    return -1;
  }
}

}  // namespace

CSkinBrowserWindow::CSkinBrowserWindow(CWindowHost& host, CSkinLoader& skins, CFileSystem& files, CSystem& system)
    : CAuxWindow(host),
      m_SkinLoader(skins),
      m_Files(files),
      m_System(system),
      m_Caption(Text("CSkinBrowserWindow.Caption", "Skin Browser")),
      m_NameTexts{Text("CSkinBrowserWindow.ArtistLabel", "Artist:"),
                  Text("CSkinBrowserWindow.CopyrightLabel", "Copyright:"),
                  Text("CSkinBrowserWindow.InfoLabel", "Info:")},
      m_ButtonTexts{
          Text("CSkinBrowserWindow.ButtonActivate", "Activate"), Text("CSkinBrowserWindow.ButtonCompile", "Compile"),
          Text("CSkinBrowserWindow.ButtonRefresh", "Refresh"), Text("CSkinBrowserWindow.ButtonClose", "Close")},
      m_DownloadText(Text("CSkinBrowserWindow.ButtonDownloadSkins", "Download New Skins")) {}

// Names the class because virtual dispatch no longer reaches a derived class here. Destroy may
// already have run, so it has to bear a second call.
CSkinBrowserWindow::~CSkinBrowserWindow() { CSkinBrowserWindow::Destroy(); }

void CSkinBrowserWindow::Create(HWND owner) {
  RECT place{};
  LoadWindowRect(&place, kSkinBrowserWindowName, kSkinBrowserDefaultWidth, kSkinBrowserDefaultHeight, owner, 0, 0);
  CAuxWindow::Create(kSkinBrowserWindowName, m_Caption.c_str(), place.left, place.top, place.right - place.left,
                     place.bottom - place.top, owner, nullptr, true);
  // A half-made window is taken down before the error goes on to the caller, who then has nothing
  // to clean up.
  try {
    CreateListView();
    BuildLayout();
  } catch (CError*) {
    Destroy();
    throw;
  }
  AddIntroPages();
}

void CSkinBrowserWindow::CreateListView() {
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                           LVS_SORTASCENDING | LVS_NOSORTHEADER;
  // The 10 by 10 size is only a start; ApplySkin moves the list to its place in the layout.
  if (!m_List.Create(GetHost(), "Skin list", kStyle, 0, 0, 10, 10, GetWindowHandle(), kListId, nullptr))
    ThrowError<CWindowsError>("WindowError.Caption", "Windows error", "WindowError.CreateListeView",
                              "Error creating list view control");
  // Name takes half the room, version and path a quarter each.
  const int width = GetClientWidth() - 8 * GetSystemMetrics(SM_CXEDGE) - 6;
  const std::string headers[3] = {Text("CSkinBrowserWindow.SkinList.NameColumn", "Name"),
                                  Text("CSkinBrowserWindow.SkinList.VersionColumn", "Version"),
                                  Text("CSkinBrowserWindow.SkinList.PathColumn", "Path")};
  // Name also takes what the division leaves over: a width of 598 gives 149 each to version and
  // path and 300 to name.
  const int widths[3] = {width - 2 * (width / 4), width / 4, width / 4};
  for (int column = 0; column < 3; ++column) {
    LVCOLUMNA info{};
    info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    info.fmt = LVCFMT_LEFT;
    // In a very narrow window the width above can fall below zero.
    info.cx = std::max(widths[column], 0);
    info.pszText = const_cast<char*>(headers[column].c_str());
    SendMessageA(GetList(), LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
  }
  m_List.SubclassHeader();
  LoadRowIcons();
  SetControlColor(GetList(), kListColors, 0);
}

void CSkinBrowserWindow::LoadRowIcons() {
  m_FolderImage = LoadRowIcon(m_System.GetIconManager(), kSkinFolderIconResource);
  m_FileImage = LoadRowIcon(m_System.GetIconManager(), kFileIconResource);
}

// Top to bottom: the list, the artist, copyright and info rows, the
// Download New Skins button centred, and the four buttons across. The
// sizes that follow from the skin's fonts are set when it is applied.
void CSkinBrowserWindow::BuildLayout() {
  // The old pointers lead into the tree that the next line replaces.
  m_Items = LayoutItems{};
  m_Root = BoxWithGap(CLayoutBox::kVertical, 1, SkinBrowserItem(1, 7, 0, 0));
  m_Items.list = m_Root->InsertChild(SkinBrowserItem(1, 1, 1, 1));
  m_Root->AddItem(kGap, -1);
  for (int row = 0; row < 3; ++row) {
    auto box = BoxWithGap(CLayoutBox::kHorizontal, 1, SkinBrowserItem(7, 1, 0, 0));
    // The box owns the item and m_Items keeps a plain pointer. It stays valid when the box moves
    // into the root, since only the ownership moves, not the item.
    m_Items.nameLabels[row] = box->InsertChild(SkinBrowserItem(1, 1, 0, 0));
    box->AddItem(kGap, -1);
    m_Items.valueLabels[row] = box->InsertChild(SkinBrowserItem(1, 1, 1, 0));
    m_Root->InsertChild(std::move(box));
    m_Root->AddItem(kGap, -1);
  }
  // Equal stretching gaps on both sides keep the button in the middle.
  auto download = BoxWithGap(CLayoutBox::kHorizontal, 1, SkinBrowserItem(5, 1, 1, 0));
  download->AddItem(kGap, -1);
  m_Items.download = download->InsertChild(SkinBrowserItem(1, 1, 0.2, 0));
  download->AddItem(kGap, -1);
  m_Root->InsertChild(std::move(download));
  m_Root->AddItem(kGap, -1);
  auto buttons = BoxWithGap(CLayoutBox::kHorizontal, 1, SkinBrowserItem(5, 1, 1, 0));
  for (int index = 0; index < 4; ++index) {
    buttons->AddItem(kGap, -1);
    m_Items.buttons[index] = buttons->InsertChild(SkinBrowserItem(1, 1, 1, 0));
  }
  m_Root->InsertChild(std::move(buttons));
  m_Root->ComputeSize();
}

bool CSkinBrowserWindow::MeasureLayout() {
  {
    // The lock covers only the measuring. It is released before SetMinClientSize below, which may
    // apply the skin again from within.
    DisplayLockScope lock;
    SkinControlStyle style{};
    m_Text.GetSkinControlStyle(&style);
    int width = 1, height = 1;
    const char* download = m_DownloadText.c_str();
    m_Text.MeasureTextExtent(style, 1, &download, &width, &height, kSkinBrowserTextMarginX, kSkinBrowserTextMarginY);
    m_Items.download->SetMinSize(width, height);
    const char* texts[4] = {m_ButtonTexts[0].c_str(), m_ButtonTexts[1].c_str(), m_ButtonTexts[2].c_str(),
                            m_ButtonTexts[3].c_str()};
    // Starts again from 1 so that the wider download text has no part in the common size of the
    // four buttons.
    width = height = 1;
    m_Text.MeasureTextExtent(style, 4, texts, &width, &height, kSkinBrowserTextMarginX, kSkinBrowserTextMarginY);
    for (CLayoutItem* button : m_Items.buttons) button->SetMinSize(width, height);
    int labelWidth = 1;
    // All three name labels get the width of the widest, so the values beside them start at the
    // same x.
    for (const std::string& text : m_NameTexts) labelWidth = std::max(labelWidth, m_Text.GetTextWidth(0, text.c_str()));
    const int fontHeight = std::max(m_Text.GetFontHeight(0), 1);
    for (int row = 0; row < 3; ++row) {
      m_Items.nameLabels[row]->SetMinSize(labelWidth, fontHeight);
      // A minimum width of 1 keeps a long artist or info text from forcing the window wider.
      m_Items.valueLabels[row]->SetMinSize(1, fontHeight);
    }
  }
  m_Root->ComputeSize();
  return !SetMinClientSize(m_Root->GetMinWidth(), m_Root->GetMinHeight());
}

void CSkinBrowserWindow::ApplySkin() {
  CAuxWindow::ApplySkin();
  // The skin can be applied before Create has made the list and the layout; there is nothing to
  // arrange then.
  if (!m_Root || !GetList()) return;
  // On false the nested ApplySkin has already done the steps below for the larger window.
  if (!MeasureLayout()) return;
  // The layout works in window coordinates, starting at the margins: margins of 8 and 20 with a
  // 600 by 400 client area give 8, 20, 608, 420.
  const RECT client{GetMargin(0), GetMargin(1), GetMargin(0) + std::max(GetClientWidth(), 1),
                    GetMargin(1) + std::max(GetClientHeight(), 1)};
  m_Root->Arrange(client);
  // Has to come after Arrange, which sets the rectangles, and before Refresh, whose Select enables
  // buttons and fills labels that must exist by then.
  CreateSkinControls();
  UpdateValueLabels();
  const RECT list = m_Items.list->GetRect();
  MoveWindow(GetList(), list.left, list.top, list.right - list.left, list.bottom - list.top, TRUE);
  ShowWindow(GetList(), SW_SHOW);
  Refresh();
  PlaceIntroPages();
}

void CSkinBrowserWindow::CreateSkinControls() {
  GetControls().DestroyAll(true);
  // DestroyAll has just destroyed the labels these pointers led to.
  for (CDDLabel*& label : m_ValueLabels) label = nullptr;
  SkinControlStyle style{};
  const bool skinned = m_Text.GetSkinControlStyle(&style);
  DisplayLockScope lock;
  const CDDSkin& skin = GetHost().GetDDSkin();
  m_CurrentRowColor = skin.IsLoaded() ? skin.GetColorSet().GetSourceColor(kCurrentSkinRowColor) : 0;
  // Buttons are made only when the skin supplies a control style; the labels below are made either
  // way.
  if (skinned) {
    for (int index = 0; index < 4; ++index) {
      const RECT rect = m_Items.buttons[index]->GetRect();
      if (CDDControl* button =
              CreateButton(kSkinBrowserButtonIds[index], m_ButtonTexts[index].c_str(), &rect, style, false))
        button->CreateFocusWindow(GetWindowHandle(), 1);
    }
    const RECT rect = m_Items.download->GetRect();
    if (CDDControl* button = CreateButton(kDownloadButton, m_DownloadText.c_str(), &rect, style, false))
      button->CreateFocusWindow(GetWindowHandle(), 1);
  }
  for (int row = 0; row < 3; ++row) {
    const RECT name = m_Items.nameLabels[row]->GetRect();
    CreateLabel(kNameLabelIds[row], m_NameTexts[row].c_str(), &name, 0);
    const RECT value = m_Items.valueLabels[row]->GetRect();
    m_ValueLabels[row] = CreateLabel(kValueLabelIds[row], "", &value, 0);
  }
  m_List.UpdateColors();
}

void CSkinBrowserWindow::ReleaseSkin(int phase) {
  GetControls().DestroyAll(true);
  // Cleared at once, since Destroy calls ClearList after this and that reaches UpdateValueLabels,
  // which skips null labels.
  for (CDDLabel*& label : m_ValueLabels) label = nullptr;
  CAuxWindow::ReleaseSkin(phase);
}

void CSkinBrowserWindow::OnShow(bool shown) {
  CAuxWindow::OnShow(shown);
  if (shown) AskForIntro();
}

void CSkinBrowserWindow::Destroy() {
  // The place can be read only while the window exists; the test also keeps a second Destroy from
  // storing anything.
  if (GetWindowHandle()) StoreWindowRect(kSkinBrowserWindowName, nullptr);
  ReleaseSkin(0);
  // Needs the list's handle, so it comes before the list is destroyed. The infos are freed after
  // that, when no row can point at them.
  if (GetList()) RemoveControlColor(GetList());
  m_List.Destroy();
  ClearList();
  CAuxWindow::Destroy();
  // Emptied together with the root, which owns the items.
  m_Items = LayoutItems{};
  m_Root.reset();
}

LRESULT CSkinBrowserWindow::OnNotify(WPARAM id, NMHDR* header) {
  if (!header || header->hwndFrom != GetList() || !GetList()) return CAuxWindow::OnNotify(id, header);
  switch (header->code) {
    case NM_CUSTOMDRAW: return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    case LVN_ITEMCHANGED: OnItemChanged(*reinterpret_cast<NMLISTVIEW*>(header)); return 0;
    case NM_DBLCLK: {
      const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
      // A double click below the last row arrives with -1.
      if (row >= 0) Activate(row);
      return 0;
    }
    default: return CAuxWindow::OnNotify(id, header);
  }
}

void CSkinBrowserWindow::OnControlClicked(CDDControl* control) {
  switch (control->GetId()) {
    case kActivateButton:
      if (m_SelectedRow >= 0) Activate(m_SelectedRow);
      break;
    case kCompileButton:
      if (m_SelectedRow >= 0) Compile(m_SelectedRow);
      break;
    case kRefreshButton: Refresh(); break;
    // Hides the window without destroying it; its list and layout are kept for the next showing.
    case kCloseButton: Show(false); break;
    case kDownloadButton: OpenDownloadPage(); break;
    default: break;
  }
}

int CSkinBrowserWindow::MapHelpControlId(int id) {
  // Folds ids 30 to 32 and 50 to 52 into 50, the id the information area's intro page carries; 71,
  // for instance, stays 71.
  const bool nameLabel = id >= kArtistNameLabel && id <= kInfoNameLabel;
  const bool valueLabel = id >= kArtistLabel && id <= kInfoLabel;
  return nameLabel || valueLabel ? kArtistLabel : id;
}

// A skin change applies the new skin to every window, this one included:
// its controls and rows are made anew. So the change waits until the click
// or double click that asked for it has left the controls and the list.
void CSkinBrowserWindow::Activate(int row) {
  const CSkinInfo* info = GetRowInfo(row);
  if (!info) return;
  // Copies the path, since the info is freed when the list is refreshed. A second request before
  // the message arrives replaces the first; its own message then finds the path empty and does
  // nothing.
  m_PendingSkin = info->m_Path.c_str();
  PostMessageA(GetWindowHandle(), kActivateSkinMessage, 0, 0);
}

LRESULT CSkinBrowserWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kActivateSkinMessage) return CAuxWindow::WindowProc(message, wParam, lParam);
  // Taken out before ChangeSkin, so the path stays unchanged during the call and a request made
  // meanwhile is not wiped afterwards.
  const std::string path = std::move(m_PendingSkin);
  // A moved-from string has no guaranteed content, so it is emptied explicitly.
  m_PendingSkin.clear();
  // The user interface loads and applies it, or falls back to the
  // built-in skin with its own message.
  if (!path.empty()) m_SkinLoader.ChangeSkin(path.c_str());
  return 0;
}

void CSkinBrowserWindow::OpenDownloadPage() {
  CHelpPages::StartWebBrowser(CHelpPages::GetWebPageUrl(kDownloadPage).c_str());
}
