// The playlist window's list as drag source and drop target: rows dragged
// out as playlist entries; entries dropped back moved inside their holder
// or copied to the top level; entries of another running player, shell
// files and folders and URLs inserted at the top level. Every change goes
// to the player system and the rows follow its reports.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/core/System.h"
#include "display/auxwindow/AuxMessageBox.h"
#include "foundation/errors/LocalText.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListEntriesBlock.h"
#include "playback/playlist/PlayListEntriesDataObject.h"
#include "playback/playlist/PlayListEntryTokens.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/enumeration/shell/ShellDropSource.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "windows/playlist/PlayListDropTarget.h"
#include "windows/playlist/PlayListWindow.h"

namespace {

// What BeginDrag offers to a target; the target picks from it.
constexpr DWORD kEveryEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
// The two kinds of record that InsertCopies can build an entry from; it refuses a block with any
// other.
constexpr DWORD kFileRecord = 0;
constexpr DWORD kFolderRecord = 1;

// Windows returns the same number for the same name each time, so asking again costs no new
// format.
CLIPFORMAT UrlFormat() { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA("UniformResourceLocator")); }

// The whole content (index -1) for no particular device, in global memory and no other medium.
FORMATETC GlobalFormat(CLIPFORMAT format) { return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

bool Offers(IDataObject* data, CLIPFORMAT format) {
  FORMATETC asked = GlobalFormat(format);
  // QueryGetData tells whether the format is available without having the source produce the data.
  return data->QueryGetData(&asked) == S_OK;
}

// The format's bytes, copied out of the medium; false when the data has
// none in global memory.
bool GetBytes(IDataObject* data, CLIPFORMAT format, std::vector<BYTE>& bytes) {
  FORMATETC asked = GlobalFormat(format);
  STGMEDIUM medium{};
  if (data->GetData(&asked, &medium) != S_OK) return false;
  bool read = false;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
    // The size of a global block may exceed the size asked for at its allocation, so the bytes can
    // have a tail after the real content; InsertUrl looks for the closing zero for that reason.
    const SIZE_T size = GlobalSize(medium.hGlobal);
    if (const auto* memory = static_cast<const BYTE*>(GlobalLock(medium.hGlobal))) {
      bytes.assign(memory, memory + size);
      GlobalUnlock(medium.hGlobal);
      read = true;
    }
  }
  // Due on each path once GetData has succeeded, also when the medium was of no use; it frees the
  // memory in the way the source laid down.
  ReleaseStgMedium(&medium);
  return read;
}

// False both when the format is not offered and when its bytes do not form a valid block, so
// callers need not tell the two apart.
bool ReadEntries(IDataObject* data, PlayListEntriesBlock& block) {
  std::vector<BYTE> bytes;
  return GetBytes(data, CPlayListEntriesDataObject::GetClipboardFormat(), bytes) &&
         ReadPlayListEntriesBlock(bytes.data(), bytes.size(), block);
}

// Compared with the source number in a block, this tells a drag of the program's own rows from one
// of another running player.
DWORD ThisInstance(const CSystem& system) { return static_cast<DWORD>(system.GetInstanceNumber()); }

// The live entries the records name, in order; false when any record
// names none (an entry removed meanwhile, or a block of another process).
bool ResolveEntries(const CPlayListEntryHolder& list, const PlayListEntriesBlock& block,
                    std::vector<CPlayListEntry*>& entries) {
  for (const PlayListEntriesRecord& record : block.records) {
    CPlayListEntry* entry = ResolvePlayListEntryToken(record.token, list);
    // Entries found before the failing record stay in the vector, so callers use it after a true
    // result alone.
    if (!entry) return false;
    entries.push_back(entry);
  }
  return true;
}

// The holder every entry lies in, null when they lie in more than one.
CPlayListEntryHolder* SharedHolder(const std::vector<CPlayListEntry*>& entries) {
  // The first entry's holder is the candidate that the others must share; with no entries the
  // answer is null as well.
  CPlayListEntryHolder* shared = entries.empty() ? nullptr : entries.front()->GetHolder();
  for (const CPlayListEntry* entry : entries)
    if (entry->GetHolder() != shared) return nullptr;
  return shared;
}

}  // namespace

// Each object starts with one reference, which the member keeps until DestroyDragDrop.
// RegisterDragDrop takes a further one on the target and needs OLE initialised on this thread.
void CPlayListWindow::CreateDragDrop() {
  m_DropTarget = new CPlayListWindowDropTarget(this);
  m_DropSource = new ShellDropSource;
  RegisterDragDrop(GetList(), m_DropTarget);
}

void CPlayListWindow::DestroyDragDrop() {
  // Revoked first, so that OLE sends no more calls and gives up its own reference before the
  // target is taken apart.
  if (GetList()) RevokeDragDrop(GetList());
  if (m_DropTarget) {
    // Detached before the release, because the object lives on for as long as anybody else holds a
    // reference.
    m_DropTarget->Detach();
    m_DropTarget->Release();
    m_DropTarget = nullptr;
  }
  if (m_DropSource) {
    m_DropSource->Release();
    m_DropSource = nullptr;
  }
  // The remembered line belonged to a list that is no longer a target; -1 means that none is
  // drawn.
  m_MarkRow = -1;
  m_MarkY = -1;
}

// The selected rows' entries (folder contents included) leave as a data
// object; whatever moves is moved by the side that takes the drop.
void CPlayListWindow::BeginDrag() {
  std::vector<const CPlayListEntry*> entries;
  for (INT row : GetSelectedRows())
    if (const CPlayListEntry* entry = GetRowEntry(row)) entries.push_back(entry);
  // A selection without entries starts no drag.
  if (entries.empty() || !m_DropSource) return;
  SetFocus(GetList());
  auto* data = new CPlayListEntriesDataObject(ThisInstance(m_System), entries.data(), static_cast<INT>(entries.size()));
  DWORD effect = DROPEFFECT_NONE;
  // Runs its own message loop and returns when the drop is done or cancelled. The resulting effect
  // is not used: for a move within this window OnDrop has already moved the entries, and nothing
  // is to be deleted here.
  DoDragDrop(data, m_DropSource, kEveryEffect, &effect);
  data->Release();
}

// --- Where a drop goes

INT CPlayListWindow::GetDropRow(POINT point) const {
  // OLE gives the pointer in screen coordinates, the list view expects its own.
  ScreenToClient(GetList(), &point);
  LVHITTESTINFO hit{};
  // The column is fixed near the left edge so that height alone decides, wherever in the row's
  // width the pointer is.
  hit.pt = POINT{2, point.y};
  const INT row = static_cast<INT>(SendMessageA(GetList(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (row >= 0) return row;
  const INT count = GetRowCount();
  if (count == 0) return 0;
  RECT last{};
  last.left = LVIR_BOUNDS;
  SendMessageA(GetList(), LVM_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&last));
  // Below the last row the answer is the row count, which stands for the end of the list. Any
  // other miss, such as a point above the rows, falls to the first visible row.
  if (point.y >= last.bottom) return count;
  return static_cast<INT>(SendMessageA(GetList(), LVM_GETTOPINDEX, 0, 0));
}

// The places new entries could go before `row`: right after the entry of
// the row above, or at the start of an open folder, and after each folder
// whose last entry that is.
std::vector<CPlayListWindow::DropPlace> CPlayListWindow::GetDropPlaces(INT row) const {
  std::vector<DropPlace> places;
  // Nothing lies above the first row, so the start of the playlist is the one place possible.
  if (row <= 0) {
    places.push_back({&m_Players.GetPlayList(), 0});
    return places;
  }
  CPlayListEntry* entry = GetRowEntry(row - 1);
  if (!entry) return places;
  if (entry->IsFolder()) {
    CPlayListEntryHolder& contents = static_cast<CPlayListFolderEntry*>(entry)->GetContents();
    places.push_back({&contents, 0});
    // The row below a folder with contents is its first entry, so the start of the folder is the
    // only place there. An empty folder goes on to the loop, since a drop beneath it may also mean
    // after it.
    if (contents.GetCount() > 0) return places;
  }
  for (;;) {
    CPlayListEntryHolder* holder = entry->GetHolder();
    if (!holder) break;
    // Inner places come first. Below the last of 3 files in a folder at index 1 of the playlist,
    // this yields index 3 of the folder and then index 2 of the playlist.
    places.push_back({holder, entry->GetIndex() + 1});
    CPlayListFolderEntry* owner = holder->GetOwner();
    // Climbing ends where another entry follows in the same holder, because the next row then
    // belongs to that holder, or at the top level.
    if (entry->GetIndex() != holder->GetCount() - 1 || !owner) break;
    entry = owner;
  }
  return places;
}

// --- The insertion mark: a line drawn so that drawing it again erases it

void CPlayListWindow::DrawInsertionLine(INT y) const {
  HWND list = GetList();
  HDC dc = GetDC(list);
  if (!dc) return;
  RECT client{};
  GetClientRect(list, &client);
  // In this mode a black pen inverts what is there: white becomes black, and a second pass makes
  // it white again. Erasing is therefore the same call with the same y.
  const int oldMode = SetROP2(dc, R2_NOTXORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, client.left, y, nullptr);
  LineTo(dc, client.right, y);
  // The pen has to leave the device context before it is deleted; GDI does not delete one that is
  // still selected.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SetROP2(dc, oldMode);
  ReleaseDC(list, dc);
}

// Must run before anything scrolls or rearranges the list: the second line has to fall on the
// pixels of the first, or two lines remain.
void CPlayListWindow::EraseInsertionMark() {
  if (m_MarkY >= 0 && GetList()) DrawInsertionLine(m_MarkY);
  m_MarkY = -1;
  m_MarkRow = -1;
}

// Rows near the list's edges scroll into view, so that a drop can reach
// rows out of sight.
void CPlayListWindow::ScrollForDrop(INT row) {
  const INT count = GetRowCount();
  // The position after the last row has no row of its own to measure.
  if (row >= count) return;
  RECT rect{};
  rect.left = LVIR_BOUNDS;
  SendMessageA(GetList(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  RECT client{};
  GetClientRect(GetList(), &client);
  const INT top = static_cast<INT>(SendMessageA(GetList(), LVM_GETTOPINDEX, 0, 0));
  // Picks the row to bring into view, -1 for none. In a client area 200 high, a row ending at 210
  // is shown itself, one ending exactly at 200 brings in the next, and the top row brings in the
  // one before it.
  INT visible = -1;
  if (rect.bottom > client.bottom)
    visible = row;
  else if (rect.bottom == client.bottom && row + 1 < count)
    visible = row + 1;
  else if (row > 0 && row == top)
    visible = row - 1;
  if (visible < 0) return;
  // Scrolling moves the pixels of the line away from m_MarkY, so it goes first.
  EraseInsertionMark();
  EnsureVisible(visible);
}

void CPlayListWindow::ShowInsertionMark(INT row) {
  // Drag-over calls keep coming while the pointer rests; drawing again at the same row would erase
  // the line.
  if (row == m_MarkRow && m_MarkY >= 0) return;
  EraseInsertionMark();
  // Scrolls before measuring, as the row's rectangle below has to be the one after the scroll.
  ScrollForDrop(row);
  const INT count = GetRowCount();
  RECT rect{};
  rect.left = LVIR_BOUNDS;
  INT y = 0;
  if (count > 0) {
    // The position after the last row borrows the last row's rectangle and takes its lower edge:
    // with 5 rows, row 5 is marked at the bottom of row 4. An empty list is marked at 0.
    SendMessageA(GetList(), LVM_GETITEMRECT, static_cast<WPARAM>(std::min(row, count - 1)),
                 reinterpret_cast<LPARAM>(&rect));
    y = row < count ? rect.top : rect.bottom;
  }
  DrawInsertionLine(y);
  m_MarkRow = row;
  m_MarkY = y;
}

// --- The target's calls

DWORD CPlayListWindow::OnDragEnter(IDataObject* data, DWORD allowed) {
  // Starts each drag afresh, whatever the last one left behind.
  m_InternalDrag = false;
  m_DragHolder = nullptr;
  DWORD result = DROPEFFECT_NONE;
  if ((allowed & DROPEFFECT_LINK) && (Offers(data, CF_HDROP) || Offers(data, UrlFormat()))) result = DROPEFFECT_LINK;
  PlayListEntriesBlock block;
  if (ReadEntries(data, block)) {
    if (block.source == ThisInstance(m_System)) {
      // Kept for OnDragOver, which gets no data object and cannot look for itself.
      m_InternalDrag = true;
      std::vector<CPlayListEntry*> entries;
      // Stays null when an entry is gone or when the entries lie in several holders.
      if (ResolveEntries(m_Players.GetPlayList(), block, entries)) m_DragHolder = SharedHolder(entries);
      // The drag may offer links as well, so move and copy are added to the result as far as the
      // source allows them.
      result |= allowed & (DROPEFFECT_MOVE | DROPEFFECT_COPY);
    } else if (allowed & DROPEFFECT_LINK) {
      result |= DROPEFFECT_LINK;
    }
  }
  return result;
}

DWORD CPlayListWindow::OnDragOver(DWORD keyState, POINT point, DWORD allowed) {
  DWORD effect = DROPEFFECT_NONE;
  if (m_InternalDrag) {
    // Ctrl asks for a copy; where the source does not allow one, the drag falls back to a move.
    if ((keyState & MK_CONTROL) && (allowed & DROPEFFECT_COPY))
      effect = DROPEFFECT_COPY;
    else if (allowed & DROPEFFECT_MOVE)
      effect = DROPEFFECT_MOVE;
  } else if (allowed & DROPEFFECT_LINK) {
    effect = DROPEFFECT_LINK;
  }
  if (GetList()) ShowInsertionMark(GetDropRow(point));
  return effect;
}

void CPlayListWindow::OnDragLeave() {
  m_InternalDrag = false;
  EraseInsertionMark();
}

DWORD CPlayListWindow::OnDrop(IDataObject* data, DWORD keyState, POINT point, DWORD allowed) {
  // The line goes while the rows are still where they were when it was drawn.
  EraseInsertionMark();
  m_InternalDrag = false;
  if (!GetList()) return DROPEFFECT_LINK;
  const std::vector<DropPlace> places = GetDropPlaces(GetDropRow(point));
  const CPlayListEntryHolder* top = &m_Players.GetPlayList();
  // Stays -1 when the drop row offers no place in the top-level list, that is, in the middle of a
  // folder. The inserting methods take -1 as the sign to refuse.
  INT insertPosition = -1;
  for (const DropPlace& place : places)
    if (place.holder == top) insertPosition = place.index;

  DWORD done = DROPEFFECT_NONE;
  // The program's own format goes first, and files or URLs are not tried once it is offered, even
  // if its block cannot be read.
  if (Offers(data, CPlayListEntriesDataObject::GetClipboardFormat())) {
    PlayListEntriesBlock block;
    if (ReadEntries(data, block) && !block.records.empty()) {
      std::vector<CPlayListEntry*> entries;
      if (block.source != ThisInstance(m_System)) {
        if (InsertCopies(block, insertPosition)) done = DROPEFFECT_LINK;
      } else if ((keyState & MK_CONTROL) && (allowed & DROPEFFECT_COPY)) {
        if (InsertCopies(block, insertPosition)) done = DROPEFFECT_COPY;
      } else if (!ResolveEntries(m_Players.GetPlayList(), block, entries)) {
        // An entry that went during the drag: what it was is still in the
        // record, so it comes back as a copy.
        if (InsertCopies(block, insertPosition)) done = DROPEFFECT_COPY;
      } else if (allowed & DROPEFFECT_MOVE) {
        // The holder as it is now, not as it was when the drag came in.
        m_DragHolder = SharedHolder(entries);
        // The place within the entries' own holder, if the drop row offers one. Entries from
        // several holders give a null holder, which matches no place, so this stays -1 and
        // MoveOrCopy offers a copy or refuses.
        INT movePosition = -1;
        for (const DropPlace& place : places)
          if (place.holder == m_DragHolder) {
            movePosition = place.index;
            break;
          }
        done = MoveOrCopy(block, movePosition, insertPosition);
      }
    }
  } else if (allowed & DROPEFFECT_LINK) {
    if (Offers(data, CF_HDROP)) {
      if (InsertFiles(data, insertPosition)) done = DROPEFFECT_LINK;
    } else if (Offers(data, UrlFormat())) {
      if (InsertUrl(data, insertPosition)) done = DROPEFFECT_LINK;
    }
  }
  m_DragHolder = nullptr;
  return done == DROPEFFECT_NONE ? DROPEFFECT_LINK : done;
}

// --- What a drop does

bool CPlayListWindow::RefuseInsertIntoFolder(INT position) {
  // True means refused, with the user already told; the callers then stop before they read data or
  // build entries.
  if (position != -1) return false;
  AuxMessageBox(GetHost(), GetWindowHandle(),
                LocalText("CPlayListWindow.DropInsert.InsertIntoFolder",
                          "You cannot manually insert new entries into playlist folders. You can, however insert new "
                          "entries into the top level playlist.")
                    .c_str(),
                LocalText("CPlayListWindow.DropInsert.Caption", "Insert entries").c_str(), MB_OK | MB_ICONEXCLAMATION);
  return true;
}

// Moves the focus without touching the selection. The entry number serves as row number, so the
// rows must already have followed the change; a null entry is ignored.
void CPlayListWindow::FocusEntryRow(const CPlayListEntry* entry) {
  if (!entry || !GetList()) return;
  LVITEMA item{};
  item.stateMask = LVIS_FOCUSED;
  item.state = LVIS_FOCUSED;
  SendMessageA(GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(entry->GetEntryNumber()),
               reinterpret_cast<LPARAM>(&item));
}

// Builds new entries from what the records hold, so it works for another player's block and for
// entries that are gone from this playlist.
bool CPlayListWindow::InsertCopies(const PlayListEntriesBlock& block, INT position) {
  if (RefuseInsertIntoFolder(position)) return false;
  // Owns the new entries until they are handed over, so that the early return below frees those
  // already made.
  std::vector<std::unique_ptr<CPlayListEntry>> made;
  for (const PlayListEntriesRecord& record : block.records) {
    if (record.kind == kFileRecord) {
      // Limited while still unsigned: 250 becomes 100, and a huge value cannot turn negative in
      // the conversion.
      const INT volume = static_cast<INT>(std::min<DWORD>(record.volume, 100));
      made.emplace_back(new CPlayListFileEntry(m_Players.GetFileRecords().Get(record.url.c_str()), volume));
    } else if (record.kind == kFolderRecord) {
      made.emplace_back(new CPlayListFolderEntry(m_Players.GetFolderRecords().Get(record.url.c_str())));
    } else {
      return false;  // one unusable record spoils the whole drop
    }
  }
  std::vector<CPlayListEntry*> entries;
  for (auto& entry : made) entries.push_back(entry.get());
  // Up for the length of the insert call alone, as in InsertFiles and InsertUrl.
  m_InsertingByDrop = true;
  const INT first =
      m_Players.InsertEntries(nullptr, position, entries.data(), static_cast<INT>(entries.size()));
  m_InsertingByDrop = false;
  for (auto& entry : made) entry.release();  // the playlist owns them now
  if (first < 0) return false;
  FocusEntryRow(m_Players.GetPlayList().GetEntry(first));
  return true;
}

DWORD CPlayListWindow::MoveOrCopy(const PlayListEntriesBlock& block, INT movePosition, INT insertPosition) {
  const CStr caption = LocalText("CPlayListWindow.Move.Caption", "Move entries");
  // Neither the entries' own holder nor the top level has a place at the drop row, so there is
  // nothing to offer.
  if (movePosition == -1 && insertPosition == -1) {
    AuxMessageBox(GetHost(), GetWindowHandle(),
                  LocalText("CPlayListWindow.Move.TriedToMoveToOtherFolder",
                            "You can only move playlist entries around inside their folder. It is not possible to "
                            "move them into another folder.")
                      .c_str(),
                  caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return DROPEFFECT_NONE;
  }
  // The entries cannot move here but the top level has a place, so a copy is offered. For rows of
  // one folder dropped between two top-level entries, movePosition is -1 and insertPosition is
  // set.
  if (movePosition == -1) {
    const int answer = AuxMessageBox(
        GetHost(), GetWindowHandle(),
        LocalText("CPlayListWindow.Move.TriedToMoveToRoot",
                  "You can only move playlist entries around inside their folder. It is not possible to move them "
                  "into another folder.\n\nHowever, you can insert a copy of them into the top level playlist. Do you "
                  "want to do that?")
            .c_str(),
        caption.c_str(), MB_YESNO | MB_ICONEXCLAMATION);
    return answer == IDYES && InsertCopies(block, insertPosition) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  std::vector<CPlayListEntry*> entries;
  if (!ResolveEntries(m_Players.GetPlayList(), block, entries) || !m_DragHolder) return DROPEFFECT_NONE;
  std::vector<INT> indices;
  for (const CPlayListEntry* entry : entries) {
    // MoveEntries works on one holder, so a single entry from elsewhere stops the move before
    // anything changes.
    if (entry->GetHolder() != m_DragHolder) return DROPEFFECT_NONE;
    indices.push_back(entry->GetIndex());
  }
  // The indices and the target position are all counted in the holder as it stands before the
  // move.
  m_Players.MoveEntries(m_DragHolder, indices.data(), static_cast<INT>(indices.size()), movePosition);
  FocusEntryRow(entries.front());
  return DROPEFFECT_MOVE;
}

bool CPlayListWindow::InsertFiles(IDataObject* data, INT position) {
  if (RefuseInsertIntoFolder(position)) return false;
  FORMATETC asked = GlobalFormat(CF_HDROP);
  STGMEDIUM medium{};
  if (data->GetData(&asked, &medium) != S_OK) return false;
  std::vector<std::string> urls;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
    auto drop = reinterpret_cast<HDROP>(medium.hGlobal);
    // This index asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // The length comes without the closing zero. The call below passes one more, as the string
      // has room for a zero behind its last character.
      std::string path(DragQueryFileA(drop, i, nullptr, 0), '\0');
      if (path.empty()) continue;  // a name the code page cannot hold
      DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
      std::string url = "file://" + path;
      const char last = path.back();
      if (last != '/' && last != '\\' && CSystem::DirectoryExists(path.c_str())) url += '\\';
      urls.push_back(std::move(url));
    }
  }
  ReleaseStgMedium(&medium);
  if (urls.empty()) return false;
  std::vector<const char*> texts;
  // The pointers refer into `urls`, which must not change from here until AddUrls has returned.
  for (const std::string& url : urls) texts.push_back(url.c_str());
  m_InsertingByDrop = true;
  const INT first = m_Players.AddUrls(nullptr, position, texts.data(), static_cast<INT>(texts.size()));
  m_InsertingByDrop = false;
  if (first < 0) return false;
  FocusEntryRow(m_Players.GetPlayList().GetEntry(first));
  return true;
}

bool CPlayListWindow::InsertUrl(IDataObject* data, INT position) {
  if (RefuseInsertIntoFolder(position)) return false;
  std::vector<BYTE> bytes;
  if (!GetBytes(data, UrlFormat(), bytes)) return false;
  // The URL runs to its zero or to the end of what came.
  const std::string url(bytes.begin(), std::find(bytes.begin(), bytes.end(), BYTE{0}));
  // Data that begins with a zero holds no URL, and nothing is inserted.
  if (url.empty()) return false;
  const char* texts[] = {url.c_str()};
  m_InsertingByDrop = true;
  const INT first = m_Players.AddUrls(nullptr, position, texts, 1);
  m_InsertingByDrop = false;
  if (first < 0) return false;
  FocusEntryRow(m_Players.GetPlayList().GetEntry(first));
  return true;
}
