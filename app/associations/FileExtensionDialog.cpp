/*
 * Asks the user which file extensions to associate with the player, in a skinned window with a
 * text, a two-column list and four buttons. Run is the whole path: Create builds the window and
 * fills the rows from the caller's list, RunModal gets the answer, and after OK ApplyTicks writes
 * the ticks back. Until then a tick exists only as the image index of its row, so toggling leaves
 * the caller's list alone. Each row holds a pointer to its entry, so the list must not move or
 * drop entries while the dialog is open.
 */
#include "app/associations/FileExtensionDialog.h"

#include <algorithm>
#include <utility>

#include "display/auxwindow/MessageBoxLines.h"
#include "display/controls/DDControl.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/skinrender/DDSkin.h"
#include "display/skinrender/DDSkinFontSet.h"
#include "display/skinrender/DDWriter.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/ProductName.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "twlwin/drawnbox.h"

TWL_IMPLEMENT_CLASS(CFileExtensionDialog, CAuxWindow)

namespace {

constexpr int kTickedIconResource = 126;
constexpr int kUntickedIconResource = 127;
constexpr int kImageSize = 16;
constexpr int kGap = 6;
// The lines of the text get 100, 101 and so on; the button ids have to stay out of that range
// because OnControlClicked goes by id.
constexpr int kFirstLabelId = 100;
constexpr int kListViewId = 40;
constexpr int kDefaultWidth = 500;
constexpr int kDefaultHeight = 400;
constexpr int kSpaceKey = 32;

// One script for the whole process, shared by all dialogs and made at first use.
CFileExtensionDialog::UnseenScript& Script() {
  static CFileExtensionDialog::UnseenScript script;
  return script;
}

// The four button texts, fetched once per process.
const std::vector<std::string>& ButtonTexts() {
  // LayOut pairs these texts with its button ids by index, so both orders have to change together.
  static const std::vector<std::string> texts = {
      LocalText("CFileExtensionDialog.ButtonOK", "OK").c_str(),
      LocalText("CFileExtensionDialog.ButtonSelectAll", "Select all").c_str(),
      LocalText("CFileExtensionDialog.ButtonSelectNone", "Select none").c_str(),
      LocalText("CFileExtensionDialog.ButtonCancel", "Cancel").c_str(),
  };
  return texts;
}

CStr KindText(int kind) {
  CStr text;
  switch (kind) {
    case CFileExtensionDialog::kNewExtensions:
      text = LocalText("CFileExtensionDialog.Text.NewExtensions",
                       "%PLAYERNAME% can now handle some new file types. Please select the file extensions you want "
                       "to associate with this player.\n(NOTE that the list below only contains the NEW types. You can "
                       "change the full list in the options window.)");
      break;
    case CFileExtensionDialog::kFirstStart:
      text = LocalText("CFileExtensionDialog.Text.FirstStart",
                       "%PLAYERNAME% can handle many different file types. Please select the file extensions you want "
                       "to associate with this player.\nIf a file extension is associated with %PLAYERNAME% all files "
                       "with that extension will be opened with this player by default. Note that you can change "
                       "these associations at any time in the options window.");
      break;
    case CFileExtensionDialog::kReRegister:
      text = LocalText("CFileExtensionDialog.Text.ReRegister",
                       "%PLAYERNAME% has detected that some of the file extension that were previously associated "
                       "with this player have been associated with a different application. If you want to associate "
                       "these file extension with %PLAYERNAME% again, select them in the list.");
      break;
    default:
      text = LocalText("CFileExtensionDialog.Text.Normal",
                       "Please select the file extensions you want to associate with %PLAYERNAME%.");
      break;
  }
  return ReplacePlaceholder(text, {"%PLAYERNAME%", kProductName});
}

}  // namespace

CFileExtensionDialog::CFileExtensionDialog(CWindowHost& host) : CAuxWindow(host), m_ButtonTexts(ButtonTexts()) {}

// Run has usually called Destroy already; the list view and image list are null by then and are
// skipped.
CFileExtensionDialog::~CFileExtensionDialog() { CFileExtensionDialog::Destroy(); }

void CFileExtensionDialog::SetUnseenScript(UnseenScript script) { Script() = std::move(script); }

bool CFileExtensionDialog::Run(CWindowHost& host, CFileExtensionEnum& list, HWND owner, int kind) {
  CFileExtensionDialog dialog(host);
  try {
    dialog.Create(list, owner, kind);
    const bool ok = dialog.RunModal() == 1;
    // The ticks and the window's place are read from the live window, so both steps come before
    // Destroy. After Cancel the list keeps its flags.
    if (ok) dialog.ApplyTicks();
    dialog.StoreWindowRect(nullptr, nullptr);
    dialog.Destroy();
    return ok;
  } catch (CError*) {
    // The window is taken down first, then the same error goes on to the caller.
    dialog.Destroy();
    throw;
  }
}

void CFileExtensionDialog::Create(CFileExtensionEnum& list, HWND owner, int kind) {
  // Kept as a pointer, not a copy: the caller's list has to outlive the dialog's use of it.
  m_List = &list;
  m_Kind = kind;
  m_Text = KindText(kind).c_str();
  RECT place{};
  LoadWindowRect(&place, "FileExtensionDialog", kDefaultWidth, kDefaultHeight, owner, 0, 0);
  CAuxWindow::Create("FileExtensionDialog",
                     LocalText("CFileExtensionDialog.Caption", "File extension registration").c_str(), place.left,
                     place.top, place.right - place.left, place.bottom - place.top, owner, nullptr, true);
  // The order matters: the list view is given the image list, the layout places the list view, and
  // Fill needs the columns and the two image indices.
  CreateImageList();
  CreateListView();
  ApplySkin();
  Fill();
}

void CFileExtensionDialog::CreateImageList() {
  m_Images = ImageList_Create(kImageSize, kImageSize, ILC_COLOR4 | ILC_MASK, 2, 0);
  if (!m_Images) {
    ThrowError<CError>(LocalText("ImageListError.Caption", "ImageList error"),
                       LocalText("ImageListError.CreateList", "Unable to create image list."));
  }
  HINSTANCE program = GetModuleHandleA(nullptr);
  // The returned indices are kept because they are the tick state: rows are compared with
  // m_TickedImage later on.
  m_TickedImage = ImageList_AddIcon(m_Images, LoadIconA(program, MAKEINTRESOURCEA(kTickedIconResource)));
  m_UntickedImage = ImageList_AddIcon(m_Images, LoadIconA(program, MAKEINTRESOURCEA(kUntickedIconResource)));
}

void CFileExtensionDialog::CreateListView() {
  // LVS_SHAREIMAGELISTS leaves the image list to this class; without it the list view would
  // destroy it too, and Destroy would free it twice. The size of 10 by 10 lasts only until LayOut.
  m_ListView = CreateWindowExA(0, WC_LISTVIEWA, "ExtensionList",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER |
                                   LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                               0, 0, 10, 10, GetWindowHandle(), reinterpret_cast<HMENU>(kListViewId),
                               GetModuleHandleA(nullptr), nullptr);
  if (!m_ListView) {
    ThrowError<CError>(LocalText("WindowError.Caption", "Window error"),
                       LocalText("WindowError.CreateListView", "Unable to create ListView."));
  }
  SendMessageA(m_ListView, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_Images));
  const CStr extension = LocalText("CFileExtensionDialog.ColumnExtension", "extension");
  const CStr description = LocalText("CFileExtensionDialog.ColumnDescription", "description");
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  // The structure wants a writable pointer, though inserting only reads the text. The strings are
  // held in locals so that they live until the message is handled.
  column.pszText = const_cast<char*>(extension.c_str());
  // A provisional width, like the 200 below; Fill fits both columns to their texts.
  column.cx = 20;
  SendMessageA(m_ListView, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  column.pszText = const_cast<char*>(description.c_str());
  column.cx = 200;
  SendMessageA(m_ListView, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
  SetControlColor(m_ListView, kListColors, 0);
}

void CFileExtensionDialog::Fill() {
  // Emptied first, so that filling again does not double the rows.
  SendMessageA(m_ListView, LVM_DELETEALLITEMS, 0, 0);
  for (int index = 0; index < m_List->GetCount(); ++index) {
    FileExtensionEntry& entry = m_List->GetEntry(index);
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<char*>(entry.extension.c_str());
    item.iImage = entry.registered ? m_TickedImage : m_UntickedImage;
    // The entry's address lets ApplyTicks find the entry without relying on the row number.
    item.lParam = reinterpret_cast<LPARAM>(&entry);
    // The second column's text can be set only once the row exists, at the index the insertion
    // returns.
    const int row = static_cast<int>(SendMessageA(m_ListView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    LVITEMA text{};
    text.iSubItem = 1;
    text.pszText = const_cast<char*>(entry.description.c_str());
    SendMessageA(m_ListView, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&text));
  }
  // Fitted last, when all texts are in; the header text counts too, so an empty list still shows
  // its headings.
  SendMessageA(m_ListView, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
  SendMessageA(m_ListView, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER);
}

void CFileExtensionDialog::Destroy() {
  if (m_ListView) {
    // Taken back while the window handle is still valid.
    RemoveControlColor(m_ListView);
    DestroyWindow(m_ListView);
    m_ListView = nullptr;
  }
  if (m_Images) {
    // Follows the list view, which uses the images as long as it exists.
    ImageList_Destroy(m_Images);
    m_Images = nullptr;
  }
  CAuxWindow::Destroy();
}

// Text on top (only when the skin has fonts), the list below it, the four
// equal buttons in a row at the bottom.
void CFileExtensionDialog::LayOut() {
  // Labels and buttons are made anew on each run, so the layout can be repeated after every change
  // of size or skin.
  GetControls().DestroyAll(true);
  SkinControlStyle style{};
  CDDWriter* font = nullptr;
  {
    DisplayLockScope lock;
    CDDSkin& skin = GetHost().GetDDSkin();
    // Without a loaded skin or a usable style `font` stays null, and the window then shows the
    // list alone.
    if (skin.IsLoaded() && FillSkinControlStyle(&skin, style)) font = skin.GetFontSet().GetFont(0);
  }
  const int left = GetMargin(0);
  const int top = GetMargin(1);
  const int width = std::max(GetClientWidth(), 1);
  // A coordinate, not a height: the client area starts below the top margin.
  const int bottom = GetMargin(1) + std::max(GetClientHeight(), 1);
  int y = top;
  int buttonWidth = 0;
  int buttonHeight = 0;
  if (font) {
    const int lineHeight = static_cast<int>(font->GetHeight());
    const auto lines =
        BreakMessageLines(m_Text, width, [font](std::string_view part) { return font->GetTextWidth(std::string(part).c_str()); });
    for (size_t index = 0; index < lines.size(); ++index) {
      const RECT rect{left, y, left + width, y + lineHeight};
      CreateLabel(kFirstLabelId + static_cast<int>(index), lines[index].c_str(), &rect, 0);
      y += lineHeight + 2;
    }
    y += kGap;
    // Measures every text in each font of the style, so that all four buttons share a size that
    // fits the widest.
    for (CDDWriter* buttonFont : style.fonts) {
      if (!buttonFont) continue;
      buttonHeight = std::max(buttonHeight, static_cast<int>(buttonFont->GetHeight()));
      for (const std::string& text : m_ButtonTexts)
        buttonWidth = std::max(buttonWidth, buttonFont->GetTextWidth(text.c_str()));
    }
    buttonWidth += 20;
    buttonHeight += 10;
    // Room for four buttons with five gaps, and for the text plus three button heights. A widest
    // text of 70 makes buttons 90 wide and a minimum width of 4 * 90 + 5 * 6 = 390.
    SetMinClientSize(4 * buttonWidth + 5 * kGap, y - top + 3 * buttonHeight);
  }
  const int buttonTop = bottom - buttonHeight;
  // Takes what is left between the text and the buttons, at least 1 high; without a font there is
  // no button height to leave out.
  if (m_ListView) MoveWindow(m_ListView, left, y, width, std::max(buttonTop - kGap - y, 1), TRUE);
  if (!font) return;
  const int ids[] = {kOkButton, kSelectAllButton, kSelectNoneButton, kCancelButton};
  // The free width makes five equal gaps. A width of 490 with buttons of 90 gives (490 - 360) / 5
  // = 26, so they start 26, 142, 258 and 374 from the left margin; in a window too narrow the gap
  // is 0.
  const int gap = std::max((width - 4 * buttonWidth) / 5, 0);
  for (int index = 0; index < 4; ++index) {
    const int x = left + gap + index * (buttonWidth + gap);
    const RECT rect{x, buttonTop, x + buttonWidth, bottom};
    if (CDDControl* button =
            CreateButton(ids[index], m_ButtonTexts[static_cast<size_t>(index)].c_str(), &rect, style, false))
      button->CreateFocusWindow(GetWindowHandle(), 1);
  }
}

void CFileExtensionDialog::ApplySkin() {
  // The base class goes first, so that LayOut measures with the new skin's margins.
  CAuxWindow::ApplySkin();
  LayOut();
}

void CFileExtensionDialog::ReleaseSkin(int phase) {
  // The controls were made with this skin's style, so they go before the base class lets go of it.
  // The list stays hidden until the next WM_SIZE shows it.
  GetControls().DestroyAll(true);
  if (m_ListView) ShowWindow(m_ListView, SW_HIDE);
  CAuxWindow::ReleaseSkin(phase);
}

LRESULT CFileExtensionDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_SIZE can arrive before the list view is created; then the base class alone handles it.
  // Otherwise it comes first, and LayOut works with the new size.
  if (message == WM_SIZE && m_ListView) {
    const LRESULT result = CAuxWindow::WindowProc(message, wParam, lParam);
    LayOut();
    ShowWindow(m_ListView, SW_SHOW);
    return result;
  }
  return CAuxWindow::WindowProc(message, wParam, lParam);
}

LRESULT CFileExtensionDialog::OnNotify(WPARAM, NMHDR* header) {
  if (!header || header->hwndFrom != m_ListView) return 0;
  if (header->code == NM_CLICK) {
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
    // A click in the description column changes no tick.
    if (click->iSubItem != 0) return 0;
    LVHITTESTINFO hit{};
    hit.pt = click->ptAction;
    // The notification does not tell picture from text, so the point is tested again; a click on
    // the extension's text only selects the row.
    const int row = static_cast<int>(SendMessageA(m_ListView, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (row >= 0 && (hit.flags & LVHT_ONITEMICON)) ToggleRow(row);
    return 0;
  }
  if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == kSpaceKey) {
    // Starting from -1 finds the first selected row, then each next one. Toggling changes the
    // image and not the selection, so each selected row flips once, and a mixed selection stays
    // mixed.
    for (int row = -1;
         (row = static_cast<int>(SendMessageA(m_ListView, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;)
      ToggleRow(row);
  }
  return 0;
}

void CFileExtensionDialog::OnControlClicked(CDDControl* control) {
  switch (control->GetId()) {
    case kOkButton: EndModal(1); break;
    case kCancelButton: EndModal(0); break;
    // Both select buttons change the images and leave the dialog open.
    case kSelectAllButton: SetAllRows(true); break;
    case kSelectNoneButton: SetAllRows(false); break;
    default: break;
  }
}

int CFileExtensionDialog::GetRowCount() const {
  // 0 without a list view, so SetAllRows and ApplyTicks then do nothing.
  return m_ListView ? static_cast<int>(SendMessageA(m_ListView, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

CStr CFileExtensionDialog::GetRowText(int row, int column) const {
  // Longer texts are cut to 511 characters and the end mark; a row that does not exist gives an
  // empty text.
  char text[512] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(m_ListView, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return CStr(text);
}

const FileExtensionEntry* CFileExtensionDialog::GetRowEntry(int row) const {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageA(m_ListView, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<const FileExtensionEntry*>(item.lParam);
}

bool CFileExtensionDialog::IsRowTicked(int row) const {
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  if (!SendMessageA(m_ListView, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return false;
  return item.iImage == m_TickedImage;
}

// Plays a mouse click on the row's picture, so that it takes the user's path through OnNotify to
// ToggleRow. True means that the click was sent, not that the tick changed.
bool CFileExtensionDialog::ClickRowImage(int row) {
  RECT icon{};
  // The message reads the wanted part from `left` and then overwrites the rectangle with the
  // result.
  icon.left = LVIR_ICON;
  if (!SendMessageA(m_ListView, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&icon)) ||
      IsRectEmpty(&icon))
    return false;
  const LPARAM at = MAKELPARAM((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
  SendMessageA(m_ListView, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(m_ListView, WM_LBUTTONUP, 0, at);
  return true;
}

void CFileExtensionDialog::ToggleRow(int row) {
  LVITEMA item{};
  // With the image alone in the mask, the text, the entry pointer and the selection stay
  // untouched.
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  if (!SendMessageA(m_ListView, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return;
  item.iImage = item.iImage == m_TickedImage ? m_UntickedImage : m_TickedImage;
  SendMessageA(m_ListView, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void CFileExtensionDialog::SetAllRows(bool ticked) {
  const int count = GetRowCount();
  for (int row = 0; row < count; ++row) {
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = ticked ? m_TickedImage : m_UntickedImage;
    SendMessageA(m_ListView, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
}

void CFileExtensionDialog::ApplyTicks() {
  const int count = GetRowCount();
  for (int row = 0; row < count; ++row) {
    LVITEMA item{};
    item.mask = LVIF_IMAGE | LVIF_PARAM;
    item.iItem = row;
    // A row that cannot be read or has no entry is passed over, and its flag stays.
    if (!SendMessageA(m_ListView, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) || !item.lParam) continue;
    // Sets the flag both ways, so an unticked row clears a mark the entry had.
    reinterpret_cast<FileExtensionEntry*>(item.lParam)->registered = item.iImage == m_TickedImage;
  }
}

// A dialog nobody sees is answered at once, without a modal loop that
// would take messages meant for the program's own loop.
int CFileExtensionDialog::RunModal() {
  // -1 means that a user can answer; 0 and 1 are finished answers, as Cancel and OK give them.
  const int unseen = AnswerWithoutUser();
  if (unseen >= 0) return unseen;
  OpenModal();
  const int result = RunModalLoop();
  // Hidden but not destroyed, because Run still reads the ticks from it.
  Show(false);
  return result;
}

int CFileExtensionDialog::AnswerWithoutUser() {
  if (TwlCanUserAnswer()) return -1;
  // A script may work the rows and buttons before it answers. Without one the answer is Cancel, so
  // the list keeps its flags.
  if (Script()) return Script()(*this) == kScriptOk ? 1 : 0;
  return 0;
}
