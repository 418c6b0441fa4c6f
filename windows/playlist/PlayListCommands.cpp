// What the playlist window's buttons, keys, find field and volume clicks
// do. Every change goes to the player system; the rows follow what it
// reports back.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/System.h"
#include "app/playercommands/BurnerLaunch.h"
#include "display/auxwindow/AuxMessageBox.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/WildcardMatch.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FileInfoRecord.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "windows/playlist/PlayListWindow.h"

namespace {

constexpr int kVolumeColumn = CPlayListWindow::kVolumeColumn;

// The high bit of the key state makes the SHORT negative while the key is down. The state is that
// of the message being handled, not of the moment of the call.
bool IsHeld(int key) { return GetKeyState(key) < 0; }

// Puts the same explanation of integrating below the message of either refusal in Integrate, after
// a blank line.
std::string WithDescription(const CStr& text) {
  return std::string(text.c_str()) + "\n\n" +
         LocalText("CPlayListWindow.IntegrateFolders.Description",
                   "This function integrates the contents of the selected folder into the playlist, effectively "
                   "removing the folder FROM the list and adding all the files it contains TO the list. This speeds "
                   "up playlist loading but the drawback is that any changes that are made to the folder's contents "
                   "after it's integration will not automatically be reflected in the playlist.\n\nIntegrating a "
                   "folder tree means that the folder and all of it's subfolders will be integrated.\n")
             .c_str();
}

// Each file entry below (or being) the entry, depth first.
void CollectFiles(CPlayListEntry* entry, std::vector<CPlayListFileEntry*>& files) {
  if (!entry->IsFolder()) {
    files.push_back(static_cast<CPlayListFileEntry*>(entry));
    return;
  }
  // Results are appended, so ChangeVolume can gather several top-level entries into one vector. An
  // empty folder adds nothing.
  const CPlayListEntryHolder& contents = static_cast<CPlayListFolderEntry*>(entry)->GetContents();
  for (INT i = 0; i < contents.GetCount(); ++i) CollectFiles(contents.GetEntry(i), files);
}

// Each file's own volume moves by the step, kept in 0..100; only changed
// ones are set.
void StepVolumes(CPlayerSystem& players, const std::vector<CPlayListFileEntry*>& files, INT step) {
  for (CPlayListFileEntry* file : files) {
    // With a step of 10 a volume of 95 becomes 105 and is cut to 100; the next step gives 100
    // again, which equals the present value and causes no call.
    const INT volume = std::clamp(file->GetVolume() + step, 0, 100);
    if (volume != file->GetVolume()) players.SetEntryVolume(file, volume);
  }
}

bool MatchesFile(const CPlayListFileEntry& file, const std::string& pattern, CFileInfoDataBase& files) {
  if (MatchWildcard(GetNamePart(file.GetURL()), pattern.c_str(), false)) return true;
  // The record and its type text are read under the database's lock, which is held until the
  // return. The name test above needs no record and so runs before the lock is taken.
  CriticalSectionLock lock(files.GetLock());
  const FileInfoRecord* record = file.GetFileInfo();
  return record && record->typeText && MatchWildcard(record->typeText.c_str(), pattern.c_str(), false);
}

// The first file entry that matches in the list from `index` on, folders
// searched through (never matched themselves); null for none.
CPlayListEntry* FindIn(const CPlayListEntryHolder& holder, INT index, const std::string& pattern,
                       CFileInfoDataBase& files) {
  // The start index counts for this list alone; a nested folder is searched from its first entry.
  for (INT at = index; at < holder.GetCount(); ++at) {
    CPlayListEntry* entry = holder.GetEntry(at);
    if (entry->IsFolder()) {
      if (CPlayListEntry* found = FindIn(static_cast<CPlayListFolderEntry*>(entry)->GetContents(), 0, pattern, files))
        return found;
      continue;
    }
    if (MatchesFile(*static_cast<CPlayListFileEntry*>(entry), pattern, files)) return entry;
  }
  return nullptr;
}

// The same in row order from the entry at `index` of `holder` on, going on
// after the folder that holds the list when its end comes; null when the
// end of the playlist comes first.
CPlayListEntry* FindFrom(const CPlayListEntryHolder* holder, INT index, const std::string& pattern,
                         CFileInfoDataBase& files) {
  while (holder) {
    if (CPlayListEntry* found = FindIn(*holder, index, pattern, files)) return found;
    const CPlayListFolderEntry* owner = holder->GetOwner();
    if (!owner) return nullptr;
    // Climbs one level and goes on behind the folder just finished. After a hit at index 2 of a
    // folder that is itself at index 4 of the playlist, the folder is searched from 3 and then the
    // playlist from 5. The top list has no owner, which ends the climb.
    index = owner->GetIndex() + 1;
    holder = owner->GetHolder();
  }
  return nullptr;
}

}  // namespace

// Stands in front of the find field's own window procedure, which is kept in m_FindFieldProc and
// gets whatever is not handled here. The playlist window is found through the field's user data;
// while that is null the default procedure answers.
LRESULT CALLBACK CPlayListWindow::FindFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* window = reinterpret_cast<CPlayListWindow*>(GetWindowLongPtrA(field, GWLP_USERDATA));
  if (!window) return DefWindowProcA(field, message, wParam, lParam);
  // All three messages of the Enter key are swallowed so that the field's own procedure sees
  // nothing of it, but the search runs on the key press alone. A key held down repeats that
  // message, and each repeat goes on to the next match.
  if (wParam == VK_RETURN && (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR)) {
    if (message == WM_KEYDOWN) window->Find();
    return 0;
  }
  return CallWindowProcA(window->m_FindFieldProc, field, message, wParam, lParam);
}

void CPlayListWindow::OnListKey(UINT key) {
  // The key is a virtual-key code, so 'A' stands for the key whatever the state of Shift or Caps
  // Lock.
  if (key == 'A' && IsHeld(VK_CONTROL)) SelectAllRows(true);
  if (key == VK_DELETE) Remove();
}

void CPlayListWindow::OnListClick(UINT code, const NMITEMACTIVATE& click) {
  if (code == NM_DBLCLK && click.iItem >= 0) PlayRow(click.iItem);
  if (click.iSubItem != kVolumeColumn) return;
  // The row is looked up from the click's position; a negative result means that no row lies
  // there, and no volume changes.
  LVHITTESTINFO hit{};
  hit.pt = click.ptAction;
  SendMessageA(GetList(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  // A click or double-click with the left button raises the volume, any other code that arrives
  // here lowers it.
  if (hit.iItem >= 0) ChangeVolume(hit.iItem, code == NM_CLICK || code == NM_DBLCLK);
}

void CPlayListWindow::PlayRow(INT row) {
  const CPlayListEntry* entry = GetRowEntry(row);
  if (!entry || entry->IsFolder()) return;
  // The player system takes the number among the files here, not the row, which counts folders
  // too. With Ctrl held the entry becomes the current one without Play being called.
  m_Players.SetCurrentEntry(entry->GetFileNumber());
  if (!IsHeld(VK_CONTROL)) m_Players.Play(true);
}

void CPlayListWindow::ChangeVolume(INT row, bool up) {
  // Ten points a click, one with Ctrl, negative for down: Ctrl and a lowering click give 1 * -1 =
  // -1.
  const INT step = (IsHeld(VK_CONTROL) ? 1 : 10) * (up ? 1 : -1);
  std::vector<CPlayListFileEntry*> files;
  // With Alt held the row is ignored and every file of the playlist is stepped. Otherwise a
  // folder's row stands for all the files below it, and a row without an entry leaves the vector
  // empty.
  if (IsHeld(VK_MENU)) {
    const CPlayListEntryHolder& list = m_Players.GetPlayList();
    for (INT i = 0; i < list.GetCount(); ++i) CollectFiles(list.GetEntry(i), files);
  } else if (CPlayListEntry* entry = GetRowEntry(row)) {
    CollectFiles(entry, files);
  }
  StepVolumes(m_Players, files, step);
}

// Hands over the whole playlist; the selection plays no part.
void CPlayListWindow::Burn() {
  RecordPlayListToCD(GetHost(), GetWindowHandle(), m_System.GetProgramFolder(), m_Players.FileSystem(),
                     m_Players.GetPlayList(), m_Players.GetFileRecords());
}

std::vector<INT> CPlayListWindow::GetSelectedRows() const {
  std::vector<INT> rows;
  // The list view searches after the row it is given, so -1 starts at row 0 and the rows come out
  // in ascending order. Integrate relies on that order when it walks them backwards.
  for (INT row = -1;
       (row = static_cast<INT>(SendMessageA(GetList(), LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;)
    rows.push_back(row);
  return rows;
}

void CPlayListWindow::SelectAllRows(bool select) {
  LVITEMA item{};
  // The mask limits the change to the selection, so the focused row stays as it is; the row number
  // -1 below addresses all rows at once.
  item.stateMask = LVIS_SELECTED;
  item.state = select ? LVIS_SELECTED : 0;
  SendMessageA(GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

void CPlayListWindow::SelectRow(INT row) {
  // Clearing first leaves the given row as the sole selected one.
  SelectAllRows(false);
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  EnsureVisible(row);
}

void CPlayListWindow::Remove() {
  const CStr caption = LocalText("CPlayListWindow.Remove.Caption", "Remove files");
  std::vector<INT> selected = GetSelectedRows();
  if (selected.empty()) {
    AuxMessageBox(
        GetHost(), GetWindowHandle(),
        LocalText("CPlayListWindow.Remove.NoEntriesSelected", "Please select the files you want to remove.").c_str(),
        caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // With every row selected there is no need to sort folders from their contents, and the nested
  // rows among them must not lead to the refusal below.
  if (static_cast<INT>(selected.size()) == GetRowCount()) {
    m_Players.RemoveAllEntries();
    return;
  }
  std::vector<CPlayListEntry*> collected;
  // Asks the list for each row's state anew instead of walking `selected`, because the loop itself
  // deselects the rows below a folder it has collected.
  for (INT row = 0; row < GetRowCount(); ++row) {
    const UINT state = static_cast<UINT>(SendMessageA(GetList(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED));
    if (!(state & LVIS_SELECTED)) continue;
    CPlayListEntry* entry = GetRowEntry(row);
    if (!entry) continue;
    // An indented row lies inside a folder that was not collected, or its selection would have
    // been cleared by now. The return drops the whole request: nothing has been removed yet, since
    // the removal comes after the loop.
    if (GetRowIndent(row) != 0) {
      AuxMessageBox(GetHost(), GetWindowHandle(),
                    LocalText("CPlayListWindow.Remove.CantDeleteFilesInDynamicFolders",
                              "You cannot delete entries that are bound to a folder.\n\nYou can either delete the "
                              "whole folder (and all the entries that it contains) or \"integrate\" the folder (i.e. "
                              "destroy the folder binding so that the folder's contents are a static part of the "
                              "playlist) and then delete the entries you wanted to remove.")
                        .c_str(),
                    caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    if (entry->IsFolder()) {
      // Its contents go with it: they are neither collected nor refused.
      const INT contents = static_cast<CPlayListFolderEntry*>(entry)->GetContents().GetCounts()[2];
      // Clears the selection of the rows the folder covers: a folder at row 3 with 5 entries below
      // it deselects rows 4 to 8. The state stays zero from the initialisation.
      LVITEMA item{};
      item.stateMask = LVIS_SELECTED;
      for (INT inner = row + 1; inner <= row + contents && inner < GetRowCount(); ++inner)
        SendMessageA(GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(inner), reinterpret_cast<LPARAM>(&item));
    }
    collected.push_back(entry);
  }
  // One call for all of them, after the loop, so that rows and entries still correspond while the
  // loop looks them up.
  if (!collected.empty()) m_Players.RemoveEntries(collected.data(), static_cast<INT>(collected.size()));
}

void CPlayListWindow::RemoveAll() {
  const int answer = AuxMessageBox(
      GetHost(), GetWindowHandle(),
      LocalText("CPlayListWindow.RemoveAll.AskSure", "Do you really want to remove all entries from the play list?")
          .c_str(),
      LocalText("CPlayListWindow.RemoveAll.Caption", "Remove all entries").c_str(), MB_YESNO | MB_ICONQUESTION);
  if (answer == IDYES) m_Players.RemoveAllEntries();
}

// Works in three passes: gather the selected folders, check them all and ask about running
// enumerations, then integrate. Nothing changes before the last pass, so a refusal or Cancel
// leaves the playlist as it was.
void CPlayListWindow::Integrate(bool wholeTree) {
  std::vector<INT> folders;
  for (INT row : GetSelectedRows())
    if (const CPlayListEntry* entry = GetRowEntry(row); entry && entry->IsFolder()) folders.push_back(row);
  if (folders.empty()) {
    AuxMessageBox(GetHost(), GetWindowHandle(),
                  WithDescription(LocalText("CPlayListWindow.IntegrateFolders.NoEntriesSelected",
                                            "You have not selected any folders in the list."))
                      .c_str(),
                  LocalText("CPlayListWindow.IntegrateFOlder.NoEntriesSelected.Caption", "No selection").c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Uses the entry number as row number, which holds as long as the rows mirror the playlist.
  auto isSelected = [this](const CPlayListEntry* entry) {
    const UINT state = static_cast<UINT>(SendMessageA(GetList(), LVM_GETITEMSTATE,
                                                      static_cast<WPARAM>(entry->GetEntryNumber()), LVIS_SELECTED));
    return (state & LVIS_SELECTED) != 0;
  };
  bool enumerating = false;
  for (auto row = folders.rbegin(); row != folders.rend(); ++row) {
    auto* folder = static_cast<CPlayListFolderEntry*>(GetRowEntry(*row));
    enumerating = enumerating || folder->GetRunningEnumerations() > 0 || (wholeTree && folder->HasRunningEnumerations());
    const CPlayListEntryHolder* holder = folder->GetHolder();
    // A nested folder is accepted when the folder around it is selected too. As each selected
    // folder is tested, the chain has to reach the top level: with A holding B holding C,
    // selecting A and C is refused because of B, while A, B and C together pass.
    if (holder && holder->GetOwner() && !isSelected(holder->GetOwner())) {
      AuxMessageBox(
          GetHost(), GetWindowHandle(),
          WithDescription(LocalText("CPlayListWindow.IntegrateFolders.OnlyTopLevel",
                                    "Only top level folders can be integrated. If you want to integrate a "
                                    "folder that is nested within another folder you have to integrate that "
                                    "folder too."))
              .c_str(),
          LocalText("CPlayListWindow.IntegrateFolders.OnlyTopLevel.Caption", "Cannot integrate subfolders").c_str(),
          MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  // Stays true when nothing is being enumerated. Yes turns it false, which leaves the running
  // folders for later as the question says; No keeps it true; Cancel ends the call.
  bool stopNow = true;
  if (enumerating) {
    const int answer = AuxMessageBox(
        GetHost(), GetWindowHandle(),
        LocalText("CPlayListWindow.IntegrateFolders.StillInEnum",
                  "The content of at least one of the folders you selected is still being enumerated. Do you want to "
                  "skip these folders now and let the player automatically integrate them when their enumeration has "
                  "been finished?")
            .c_str(),
        LocalText("CPlayListWindow.IntegrateFolders.StillInEnum.Caption", "Enumeration in progress").c_str(),
        MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return;
    stopNow = answer != IDYES;
  }
  // Bottom up, so that each folder's row and entry number still hold;
  // with the whole tree, nested folders go with their top folder.
  for (auto row = folders.rbegin(); row != folders.rend(); ++row) {
    auto* folder = static_cast<CPlayListFolderEntry*>(GetRowEntry(*row));
    // The check above made sure that the folders around a nested one are selected as well, so the
    // top folder's own turn covers it.
    if (wholeTree && folder->GetHolder() && folder->GetHolder()->GetOwner()) continue;
    m_Players.IntegrateFolderEntry(folder, wholeTree, stopNow);
  }
}

// Searches on from the last match and remembers the new one, so that repeated calls with the same
// text step through the matches and start over after the last.
void CPlayListWindow::Find() {
  char buffer[1024] = "";
  GetWindowTextA(m_FindField, buffer, sizeof buffer);
  const std::string text = buffer;
  // A changed text makes the old match meaningless as a starting point, so the search begins at
  // the top.
  if (text != m_LastSearch) m_LastFound = nullptr;
  m_LastSearch = text;
  // The stars let the text match anywhere in a name; wildcards typed by the user go into the
  // pattern as they are.
  const std::string pattern = "*" + text + "*";
  const CPlayListEntryHolder& list = m_Players.GetPlayList();
  CPlayListEntry* found = nullptr;
  if (m_LastFound) found = FindFrom(m_LastFound->GetHolder(), m_LastFound->GetIndex() + 1, pattern, m_Players.GetFileRecords());
  // The second try covers the whole playlist from its start, so a single match is found again each
  // time.
  if (!found) found = FindFrom(&list, 0, pattern, m_Players.GetFileRecords());
  SelectAllRows(false);
  // Null after a failed search, which makes the next one begin at the top.
  m_LastFound = found;
  if (!found) {
    MessageBeep(MB_ICONASTERISK);
    return;
  }
  SelectRow(found->GetEntryNumber());
}

// Does nothing while the player system has no current entry; otherwise the current entry's row
// becomes the sole selection and is scrolled into view.
void CPlayListWindow::ShowCurrentEntry() {
  const CPlayListFileEntry* current = m_Players.GetCurrentEntry();
  if (current) SelectRow(current->GetEntryNumber());
}
