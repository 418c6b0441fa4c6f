// Changes to the current playlist that keep the play order, the current
// entry and the file identification consistent with the entry tree.
#include <strings.h>

#include <cstring>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListExtensions.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"

namespace {

// A text without ":/", or with it only at index 0 or 1, is a local path.
std::string AsUrl(const std::string& text) {
  const size_t scheme = text.find(":/");
  if (scheme == std::string::npos || scheme <= 1) return "file://" + text;
  return text;
}

}  // namespace

// The end of each text decides the kind of entry, tested in this order: a slash makes a folder,
// "<" a plain file, a playlist extension a folder of the playlist's entries, and anything else a
// file. The "<" is stripped and comes before the extension test, so a playlist marked with it is
// added as a single file.
INT CPlayerSystem::AddUrls(CPlayListEntryHolder* holder, INT index, const char* const* texts, INT count,
                           CPlayListEntry** made) {
  // Owned here until the insertion, so an exception while the entries are being built frees those
  // already made.
  std::vector<std::unique_ptr<CPlayListEntry>> entries;
  for (INT i = 0; i < count; ++i) {
    if (!texts || !texts[i] || !*texts[i]) continue;
    std::string text = texts[i];
    const char last = text.back();
    // The length test keeps a lone "/" from being cut down to an empty text.
    if (text.size() >= 2 && (last == '/' || last == '\\')) {
      text.pop_back();
      entries.emplace_back(new CPlayListFolderEntry(m_Folders.Get(AsUrl(text).c_str())));
    } else if (last == '<') {
      text.pop_back();
      entries.emplace_back(new CPlayListFileEntry(m_Files.Get(AsUrl(text).c_str()), 100));
    } else if (HasPlayListExtension(text.c_str())) {  // shown as a folder of its entries
      if (strncasecmp(text.c_str(), "file://", 7) == 0) text.erase(0, 7);
      entries.emplace_back(new CPlayListFolderEntry(m_Folders.Get(("playlist://" + text).c_str())));
    } else {
      entries.emplace_back(new CPlayListFileEntry(m_Files.Get(AsUrl(text).c_str()), 100));
    }
  }
  std::vector<CPlayListEntry*> raw;
  raw.reserve(entries.size());
  for (auto& entry : entries) raw.push_back(entry.get());
  const INT first = InsertEntries(holder, index, raw.data(), static_cast<INT>(raw.size()));
  for (auto& entry : entries) entry.release();  // the playlist owns them now
  if (made) {
    // Skipped texts leave no gap: for "a.mp3", "", "b.mp3" the caller gets the two entries and
    // then null, so made does not line up with texts.
    for (INT i = 0; i < count; ++i) made[i] = i < static_cast<INT>(raw.size()) ? raw[static_cast<size_t>(i)] : nullptr;
  }
  return first;
}

INT CPlayerSystem::InsertEntries(CPlayListEntryHolder* holder, INT index, CPlayListEntry* const* entries, INT count) {
  if (count < 1 || !entries) return -1;
  CPlayListEntryHolder* list = holder ? holder : &m_PlayList;
  // An index outside 0..count appends. The corrected index is what the caller and the observer
  // get.
  if (index < 0 || index > list->GetCount()) index = list->GetCount();
  list->InsertRun(index, std::vector<CPlayListEntry*>(entries, entries + count));
  for (INT i = 0; i < count; ++i)
    if (entries[i]->IsFolder()) m_FolderEnumeration->AddFolderEntry(static_cast<CPlayListFolderEntry*>(entries[i]));
  // The whole playlist is renumbered even when one folder's holder changed, since the file numbers
  // read below run across the entire tree.
  m_PlayList.Renumber();

  INT files = 0;
  // A folder counts with the files it already contains, so a folder not listed yet adds 0 and
  // leaves the play order alone.
  for (INT i = 0; i < count; ++i)
    files += entries[i]->IsFolder()
                 ? static_cast<CPlayListFolderEntry*>(entries[i])->GetContents().GetCounts()[1]
                 : 1;
  const bool hadCurrent = m_CurrentEntry >= 0;
  if (files > 0) {
    const INT firstFile = entries[0]->GetFileNumber();
    // The new files take consecutive numbers from firstFile on. With 3 files inserted at number 4,
    // a current entry 5 becomes 8, while a current entry 2 stays. "None" (-1) is below every file
    // number and stays too.
    if (m_CurrentEntry >= firstFile) m_CurrentEntry += files;
    m_PlayOrder.InsertFiles(firstFile, files, m_Shuffle, m_Random, m_PlayPosition);
    for (INT i = 0; i < count; ++i) HandEntriesToIdentifier(entries[i]);
    // The first files to arrive while nothing is current select position 0. A play request still
    // pending, for example while folders are being listed, is then carried out.
    if (!hadCurrent) {
      SetCurrentPosition(0);
      if (m_PlayPending) Play(true);
    }
  }
  // Told last, when file numbers, play order and current entry agree again.
  m_Observer->OnEntriesInserted(list, count, index);
  return index;
}

void CPlayerSystem::HandEntriesToIdentifier(CPlayListEntry* entry) {
  if (!entry->IsFolder()) {
    m_Identifier->AddFileObject(static_cast<CPlayListFileEntry*>(entry)->GetFileInfo());
    return;
  }
  const CPlayListEntryHolder& contents = static_cast<CPlayListFolderEntry*>(entry)->GetContents();
  for (INT i = 0; i < contents.GetCount(); ++i) HandEntriesToIdentifier(contents.GetEntry(i));
}

// Walks the tree like HandEntriesToIdentifier, so it has to run while a folder still holds its
// contents.
void CPlayerSystem::WithdrawFromIdentifier(CPlayListEntry* entry) {
  if (!entry->IsFolder()) {
    m_Identifier->RemoveFileObject(static_cast<CPlayListFileEntry*>(entry)->GetFileInfo());
    return;
  }
  const CPlayListEntryHolder& contents = static_cast<CPlayListFolderEntry*>(entry)->GetContents();
  for (INT i = 0; i < contents.GetCount(); ++i) WithdrawFromIdentifier(contents.GetEntry(i));
}

namespace {

// Every file below (or being) the entry, and every folder entry.
void CollectTree(CPlayListEntry* entry, std::vector<CPlayListEntry*>& fileEntries,
                 std::vector<CPlayListFolderEntry*>& folderEntries) {
  if (!entry->IsFolder()) {
    fileEntries.push_back(entry);
    return;
  }
  auto* folder = static_cast<CPlayListFolderEntry*>(entry);
  folderEntries.push_back(folder);
  const CPlayListEntryHolder& contents = folder->GetContents();
  for (INT i = 0; i < contents.GetCount(); ++i) CollectTree(contents.GetEntry(i), fileEntries, folderEntries);
}

// True when one of the entry's enclosing folder entries is in the set.
bool IsInsideAny(const CPlayListEntry* entry, const std::set<const CPlayListEntry*>& set) {
  // Climbs from holder to owning folder until it reaches a holder without an owner, the top of the
  // tree. The entry itself is not tested, so being in the set does not count as being inside it.
  for (const CPlayListEntryHolder* holder = entry->GetHolder(); holder && holder->GetOwner();
       holder = holder->GetOwner()->GetHolder())
    if (set.count(holder->GetOwner())) return true;
  return false;
}

}  // namespace

// Works out everything in the old file numbers first, then takes the entries out, renumbers, tells
// the observer and moves the current entry. The entries are deleted at the very end.
void CPlayerSystem::RemoveEntries(CPlayListEntry* const* entries, INT count) {
  if (!entries || count < 1) return;
  // Highest entry number first; an entry inside another one given goes
  // with that one.
  std::vector<CPlayListEntry*> given(entries, entries + count);
  // Sorting also puts repeated pointers side by side, which std::unique needs; an entry given
  // twice would otherwise be deleted twice.
  std::sort(given.begin(), given.end(),
            [](const CPlayListEntry* a, const CPlayListEntry* b) { return a->GetEntryNumber() > b->GetEntryNumber(); });
  given.erase(std::unique(given.begin(), given.end()), given.end());
  const std::set<const CPlayListEntry*> givenSet(given.begin(), given.end());
  std::vector<CPlayListEntry*> removed;
  for (CPlayListEntry* entry : given)
    if (!IsInsideAny(entry, givenSet)) removed.push_back(entry);

  std::vector<CPlayListEntry*> fileEntries;
  std::vector<CPlayListFolderEntry*> folderEntries;
  for (CPlayListEntry* entry : removed) CollectTree(entry, fileEntries, folderEntries);
  // Listings are withdrawn for nested folders too, while their entries still exist.
  for (CPlayListFolderEntry* folder : folderEntries) m_FolderEnumeration->RemoveFolderEntry(folder, false);

  const INT fileCount = GetFileCount();
  // Indexed by the old file numbers, so it must be filled before the playlist is renumbered.
  std::vector<bool> gone(static_cast<size_t>(fileCount), false);
  for (CPlayListEntry* file : fileEntries)
    if (file->GetFileNumber() >= 0 && file->GetFileNumber() < fileCount) gone[static_cast<size_t>(file->GetFileNumber())] = true;

  // The replacement of a removed current entry: the next file of the play
  // order that stays, or the one before when it was the last.
  const bool currentRemoved = m_CurrentEntry >= 0 && m_CurrentEntry < fileCount && gone[static_cast<size_t>(m_CurrentEntry)];
  INT replacementFile = -1;
  if (currentRemoved && m_PlayPosition >= 0) {
    const INT last = m_PlayOrder.GetCount() - 1;
    const INT step = m_PlayPosition == last ? -1 : 1;
    // The second direction serves when nothing stays on the first side. With 5 files, position 2
    // and the files at 2, 3 and 4 going, the forward search finds none and the backward one takes
    // position 1.
    for (INT direction : {step, -step}) {
      for (INT at = m_PlayPosition + direction; at >= 0 && at <= last && replacementFile < 0; at += direction)
        if (!gone[static_cast<size_t>(m_PlayOrder.GetFile(at))]) replacementFile = m_PlayOrder.GetFile(at);
      if (replacementFile >= 0) break;
    }
  }

  // File numbers close their gaps: each drops by the removed ones below it.
  std::vector<INT> below(static_cast<size_t>(fileCount) + 1, 0);
  // A running count of removed files. With files 1 and 3 of 5 gone, below is 0, 0, 1, 1, 2, 2, so
  // file 2 becomes 1 and file 4 becomes 2.
  for (INT file = 0; file < fileCount; ++file)
    below[static_cast<size_t>(file) + 1] = below[static_cast<size_t>(file)] + (gone[static_cast<size_t>(file)] ? 1 : 0);
  auto renumbered = [&](INT file) { return file - below[static_cast<size_t>(file)]; };
  m_PlayOrder.RemoveFiles(gone);
  if (!currentRemoved && m_CurrentEntry >= 0) {
    m_CurrentEntry = renumbered(m_CurrentEntry);
    m_PlayPosition = m_Shuffle ? m_PlayOrder.IndexOf(m_CurrentEntry) : m_CurrentEntry;
  }
  // Looked up after RemoveFiles, when the order holds the new numbers; hence the replacement is
  // renumbered first.
  const INT replacementPosition =
      replacementFile < 0 ? -1 : m_PlayOrder.IndexOf(renumbered(replacementFile));

  for (CPlayListEntry* file : fileEntries) WithdrawFromIdentifier(file);
  // Going from the highest entry number down keeps the indices of siblings still to be removed
  // valid. False leaves the entries alive, as the observer receives them below.
  for (CPlayListEntry* entry : removed) entry->GetHolder()->Remove(entry->GetIndex(), false);
  m_PlayList.Renumber();

  if (currentRemoved) {
    // Cleared before the observer is called, so that it does not meet a current entry with an
    // outdated number.
    m_PlayPosition = -1;
    m_CurrentEntry = -1;
    m_Observer->OnEntriesRemoved(removed.data(), static_cast<INT>(removed.size()));
    // Stops the removed file and, if it was playing, starts the replacement. Position -1 leaves
    // nothing current and ends playback.
    SetCurrentPosition(replacementPosition);
  } else {
    m_Observer->OnEntriesRemoved(removed.data(), static_cast<INT>(removed.size()));
  }
  // Must stay last: the observer and the change of the current entry come before it, while the
  // objects still exist.
  for (CPlayListEntry* entry : removed) delete entry;
}

void CPlayerSystem::RemoveAllEntries() {
  // Needs the entries, so it comes before RemoveAll.
  for (INT i = 0; i < m_PlayList.GetCount(); ++i) WithdrawFromIdentifier(m_PlayList.GetEntry(i));
  m_FolderEnumeration->StopAll();
  // Stopping first means the SetCurrentEntry below has no playback to carry over.
  if (IsPlaying()) Stop(true);
  SetCurrentEntry(-1);
  m_Observer->OnPlayListCleared();
  m_PlayList.RemoveAll(true, true);
  m_PlayOrder.Clear();
  m_Observer->OnPlayListStateChanged();
}

void CPlayerSystem::MoveEntry(CPlayListEntryHolder* holder, INT index, INT target) {
  CPlayListEntryHolder* list = holder ? holder : &m_PlayList;
  CPlayListEntry* entry = list->GetEntry(index);
  if (!entry) return;
  // Copied before the move, because the observer is told the old place after the entry has its new
  // numbers.
  const CPlayListObserver::Positions old{entry->GetIndex(), entry->GetFileNumber(), entry->GetEntryNumber()};
  const INT b = entry->GetFileNumber();
  // The number of files that move along: 1 for a file, all contained files for a folder. An empty
  // folder gives 0 and needs no remapping.
  const INT d = entry->IsFolder() ? static_cast<CPlayListFolderEntry*>(entry)->GetContents().GetCounts()[1] : 1;
  list->Move(index, target);
  m_PlayList.Renumber();
  const INT c = entry->GetFileNumber();
  if (d != 0 && b != c) {
    // b is the old first file number, c the new one, d the length of the block. With b = 1, d = 2,
    // c = 3, files 1 and 2 become 3 and 4, while 3 and 4 close up to 1 and 2. With b = 3, d = 1, c
    // = 1, file 3 becomes 1, and 1 and 2 become 2 and 3.
    auto remap = [b, c, d](INT f) {
      if (f >= b && f < b + d) return f + c - b;
      if (b < c && f >= b + d && f < c + d) return f - d;
      if (c < b && f >= c && f < b) return f + d;
      return f;
    };
    // An unshuffled order lists the files by number and stays right without a change. Playback
    // goes on, as the current entry is just renumbered.
    if (m_Shuffle) m_PlayOrder.Remap(remap);
    if (m_CurrentEntry >= 0) m_CurrentEntry = remap(m_CurrentEntry);
    m_PlayPosition = m_Shuffle ? m_PlayOrder.IndexOf(m_CurrentEntry) : m_CurrentEntry;
  }
  m_Observer->OnEntryMoved(entry, old);
}

// The target is a gap in the list before the move: an entry from below it ends at target - 1. The
// entries end up side by side, in the order given.
void CPlayerSystem::MoveEntries(CPlayListEntryHolder* holder, const INT* indices, INT count, INT target) {
  if (!indices || count < 1) return;
  std::vector<INT> pending(indices, indices + count);
  for (size_t k = 0; k < pending.size(); ++k) {
    const INT from = pending[k];
    MoveEntry(holder, from, target);
    for (size_t j = k + 1; j < pending.size(); ++j) {
      // Indices still to come follow the shift. For indices 0 and 1 with target 3, moving 0 turns
      // the pending 1 into 0; a b c d becomes b c a d and then c a b d.
      if (from < target && pending[j] > from && pending[j] < target) --pending[j];
      if (from > target && pending[j] >= target && pending[j] < from) ++pending[j];
    }
    // An entry from at or behind the gap lands on the target, so the next one goes after it. One
    // from before the gap leaves the target where it is.
    if (from >= target) ++target;
  }
}

void CPlayerSystem::SetPlayList(const CPlayList& loaded) {
  ReplacePlayList(loaded.GetCounts()[1], [&] { m_PlayList.Assign(loaded); });
}

// A loaded playlist about to go hands its entries over rather than have a
// million of them cloned and then deleted.
void CPlayerSystem::SetPlayList(CPlayList&& loaded) {
  // The file count is an argument and so is read before the fill takes the entries out of loaded.
  ReplacePlayList(loaded.GetCounts()[1], [&] { m_PlayList.Take(loaded); });
}

// The old playlist is shut down completely before fill runs: files withdrawn, listings stopped,
// playback ended, nothing current. fill then has just m_PlayList to replace.
template <class Fill>
void CPlayerSystem::ReplacePlayList(INT newFiles, Fill fill) {
  for (INT i = 0; i < m_PlayList.GetCount(); ++i) WithdrawFromIdentifier(m_PlayList.GetEntry(i));
  m_FolderEnumeration->StopAll();
  const bool wasPlaying = IsPlaying();
  if (wasPlaying) Stop(newFiles == 0);
  SetCurrentEntry(-1);
  m_Observer->OnPlayListCleared();

  fill();
  m_PlayList.Renumber();
  // Set directly rather than through SetLoop and SetShuffle, which would send notices and, for
  // shuffle, rebuild the order.
  m_Loop = m_PlayList.GetLoop();
  m_Shuffle = m_PlayList.GetShuffle();
  if (m_Shuffle)
    m_PlayOrder.Shuffle(m_PlayList.GetCounts()[1], -1, m_Random);
  else
    m_PlayOrder.Reset(m_PlayList.GetCounts()[1]);
  m_PlayPosition = -1;
  // Playback was stopped above, so this selects the first file without starting it; the restart
  // waits until the observer knows the new list.
  if (GetFileCount() > 0) SetCurrentPosition(0);

  for (INT i = 0; i < m_PlayList.GetCount(); ++i) {
    CPlayListEntry* entry = m_PlayList.GetEntry(i);
    // Reaches files at any depth, whereas the line below adds just the top-level folders for
    // listing.
    HandEntriesToIdentifier(entry);
    if (entry->IsFolder()) m_FolderEnumeration->AddFolderEntry(static_cast<CPlayListFolderEntry*>(entry));
  }
  m_Observer->OnPlayListStateChanged();
  if (wasPlaying && (GetFileCount() == 0 || !Play(false))) m_Visualizers->EndPlayback();
}

// Other entries need nothing here: their volume counts once they become current, when
// ChangeCurrent updates the effective volume.
void CPlayerSystem::ApplyEntryVolume(CPlayListFileEntry* entry) {
  if (entry && entry == GetCurrentEntry()) {
    UpdateEffectiveVolume();
    CriticalSectionLock lock(m_PlaybackLock);
    if (m_Playing && m_CurrentPlayer) m_CurrentPlayer->SetVolume(GetEffectiveVolume());
  }
}

void CPlayerSystem::SetEntryVolume(CPlayListFileEntry* entry, INT percent) {
  if (!entry) return;
  entry->SetVolume(percent);
  ApplyEntryVolume(entry);
  // Reports the volume read back from the entry rather than the one asked for.
  m_Observer->OnEntryChanged(entry, entry->GetVolume());
}

// Unlike SetEntryVolume, this does not write the percentage to the entry; it applies and announces
// a change.
void CPlayerSystem::OnEntryVolumeChanged(CPlayListFileEntry* entry, INT percent) {
  if (!entry) return;
  ApplyEntryVolume(entry);
  m_Observer->OnEntryChanged(entry, percent);
}

void CPlayerSystem::ExpandFolderEntry(CPlayListFolderEntry* entry, bool recursive, bool now) {
  // An entry without a holder is in no list and has no place to expand into.
  if (!entry || !entry->GetHolder()) return;
  if (now) m_FolderEnumeration->RemoveFolderEntry(entry, recursive);
  // The folder's own listing is still running, so the wish is just noted; OnFolderEnumerationDone
  // carries it out later. With now set, the listing is withdrawn above and nothing is waited for.
  if (!now && entry->GetRunningEnumerations() > 0) {
    entry->SetExpandPending(true);
    entry->SetExpandRecursive(recursive);
    return;
  }
  const CPlayListEntryHolder& contents = entry->GetContents();
  // Looks at direct children only. The result is collected before Expand, after which contents is
  // not read again.
  auto foldersInside = [&](bool pendingOnly) {
    std::vector<CPlayListFolderEntry*> folders;
    for (INT i = 0; i < contents.GetCount(); ++i) {
      CPlayListEntry* inner = contents.GetEntry(i);
      if (!inner->IsFolder()) continue;
      auto* folder = static_cast<CPlayListFolderEntry*>(inner);
      if (!pendingOnly || folder->IsExpandPending()) folders.push_back(folder);
    }
    return folders;
  };
  if (!recursive) {
    const std::vector<CPlayListFolderEntry*> pending = foldersInside(true);
    m_Observer->OnEntryRemoved(entry, false);
    entry->Expand(false);
    m_PlayList.Renumber();
    // These folders were marked while still nested, where OnFolderEnumerationDone passes over
    // them. Their wish is taken up once the enclosing folder is expanded.
    for (CPlayListFolderEntry* folder : pending) ExpandFolderEntry(folder, folder->IsExpandRecursive(), false);
    return;
  }
  if (!now && entry->HasRunningEnumerations()) {
    // Folders still being listed are expanded as their listings end.
    const std::vector<CPlayListFolderEntry*> folders = foldersInside(false);
    m_Observer->OnEntryRemoved(entry, false);
    entry->Expand(false);
    m_PlayList.Renumber();
    // One level at a time: a folder already listed expands now, one still running gets its mark
    // from the early return above.
    for (CPlayListFolderEntry* folder : folders) ExpandFolderEntry(folder, true, false);
    return;
  }
  m_Observer->OnEntryRemoved(entry, true);
  entry->Expand(true);
  m_PlayList.Renumber();
}

void CPlayerSystem::OnFolderEnumerationDone(CPlayListFolderEntry* entry) {
  // Just folders at the top level expand here; a nested one keeps its mark until the folder around
  // it is expanded.
  if (entry && entry->GetRunningEnumerations() == 0 && entry->IsExpandPending() && entry->GetHolder() &&
      !entry->GetHolder()->GetOwner())
    ExpandFolderEntry(entry, entry->IsExpandRecursive(), false);
  // With no listing left, no more files will arrive from one, so the waiting play request is
  // dropped.
  if (m_PlayPending && m_FolderEnumeration->IsIdle()) m_PlayPending = false;
}

void CPlayerSystem::FlattenEntries(CPlayListEntryHolder& target, CPlayListEntryHolder& source) {
  std::vector<CPlayListEntry*> fileEntries;
  std::vector<CPlayListFolderEntry*> folderEntries;
  // Gathers the files in tree order before anything moves; the folder entries stay behind in
  // source.
  for (INT i = 0; i < source.GetCount(); ++i) CollectTree(source.GetEntry(i), fileEntries, folderEntries);
  // Taken out from the last to the first, so that indices stay valid.
  for (auto file = fileEntries.rbegin(); file != fileEntries.rend(); ++file)
    (*file)->GetHolder()->Remove((*file)->GetIndex(), false);
  target.InsertRun(0, fileEntries);
  target.Renumber();
  source.Renumber();
}

void CPlayerSystem::UpdatePlayListFlags() {
  m_PlayList.SetLoop(m_Loop);
  m_PlayList.SetShuffle(m_Shuffle);
}
