/*
 * Turns what is added into entries and queues them in three chains until TakeChains empties them.
 * An add makes its entry before taking m_Lock, then tests m_Done and appends within one hold of
 * it. Unless the listing is raw, AddFile and AddFolder also find or make the record and update it
 * inside that hold. An add to a done context destroys its entry and leaves an access-denied error
 * on the calling thread.
 */
#include "pluginhost/enumeration/FileObjectEnumerationContext.h"

#include <memory>

#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/hostapi/HostEnvironment.h"

TWL_IMPLEMENT_CLASS(CFileObjectEnumerationContext, CTypedObject)

namespace {

constexpr DWORD kEnumErrorCategory = 0x600;
constexpr DWORD kEnumWarningCategory = 0x60000;

// Stores what an add brings that differs from the record and tells the
// record's listeners; the caller holds the database's lock.
void UpdateRecord(FileObjectInfoRecord& record, const char* displayText, INT iconIndex, DWORD flags) {
  if (record.flags != flags) {
    record.flags = flags;
    NotifyFileObjectListeners(&record, FILEOBJECT_CHANGED_FLAGS);
  }
  // A display text that is the name (the usual one) is the name's bytes, not a copy.
  if (displayText && SetFileObjectString(record.displayText, displayText, record.name))
    NotifyFileObjectListeners(&record, FILEOBJECT_CHANGED_DISPLAYTEXT);
  // An index still -1 here leaves the record's icon as it is.
  if (iconIndex != -1 && record.iconIndex != iconIndex) {
    record.iconIndex = iconIndex;
    NotifyFileObjectListeners(&record, FILEOBJECT_CHANGED_ICON);
  }
}

void SetAccessDenied() {
  SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, GetMiscErrorText(MISC_ERROR_ACCESS_DENIED));
}

// Destroys an entry in its store when it goes out of scope unreleased.
struct EntryDestroyer {
  void operator()(FileObjectEntry* entry) const { DestroyEntry(entry); }
};
using EntryHolder = std::unique_ptr<FileObjectEntry, EntryDestroyer>;

// An add to a done context: the entry goes (releasing its item).
bool Refuse(FileObjectEntry* entry) {
  // The entry goes first, so that nothing its item's release does can replace the error set after
  // it.
  DestroyEntry(entry);
  SetAccessDenied();
  return false;
}

}  // namespace

// The order value is the first provider index and stays so; SetProviderIndex later changes only
// the index stamped on new entries.
CFileObjectEnumerationContext::CFileObjectEnumerationContext(INT providerIndex, DWORD enumFlags,
                                                             CFileObjectEnumeratorProvider* provider,
                                                             CFileInfoDataBase& files, CFolderInfoDataBase& folders,
                                                             EnumerationIcons icons)
    : m_Files(files),
      m_Folders(folders),
      m_Icons(icons),
      m_ProviderIndex(providerIndex),
      m_EnumFlags(enumFlags),
      m_Order(providerIndex),
      m_Provider(provider) {}

// Takes no lock, so no thread may still be adding. The entries go here, before the members do,
// because destroying them needs the store m_Entries holds.
CFileObjectEnumerationContext::~CFileObjectEnumerationContext() {
  for (auto& list : m_Lists) DeleteEntryChain(list.Take().head);
}

FileObjectEntry* CFileObjectEnumerationContext::NewEntry(INT order) const {
  FileObjectEntry* entry = m_Entries->New();
  entry->providerIndex = GetProviderIndex();
  entry->order = order;
  return entry;
}

// Owns the entry from the call on, whether it is accepted or not. Refusing waits until the lock is
// left, as it may release a control item.
bool CFileObjectEnumerationContext::Append(List list, FileObjectEntry* entry) {
  {
    CriticalSectionLock lock(m_Lock);
    if (!m_Done) {
      m_Lists[list].Append(entry);
      return true;
    }
  }
  return Refuse(entry);
}

bool CFileObjectEnumerationContext::AddFile(const char* url, const char* displayText, INT iconIndex, DWORD flags) {
  if (iconIndex == -1) iconIndex = m_Icons.fileTypes ? m_Icons.fileTypes->GetFileTypeIconIndex(url) : 0;
  // Declared before the locks, so if the record lookup throws, the entry is destroyed after both
  // are released.
  EntryHolder entry(NewEntry(m_Order));
  // A raw entry keeps only the URL; the display text, icon and flags given are dropped.
  if (m_EnumFlags & FOE_RAWFILES) {
    entry->text = url;
    return Append(kFiles, entry.release());
  }
  // Held through to the append, so SetDone cannot fall between the test and the append.
  CriticalSectionLock lock(m_Lock);
  if (m_Done) {
    lock.Leave();
    return Refuse(entry.release());
  }
  {
    // One hold of the database's lock finds (or makes) the record and
    // stores what the add brings; a refused add makes none.
    CriticalSectionLock records(m_Files.GetLock());
    entry->SetInfo(m_Files.Get(url));
    UpdateRecord(*entry->info(), displayText, iconIndex, flags);
  }
  m_Lists[kFiles].Append(entry.release());
  return true;
}

bool CFileObjectEnumerationContext::AddFolder(const char* url, const char* displayText, INT iconIndex,
                                              INT openIconIndex, DWORD flags) {
  // The replaced index is stored like a given one: with a closed icon of 3, adding a folder again
  // with -1 changes its record's icon from 7 to 3.
  if (iconIndex == -1) iconIndex = m_Icons.closed;
  if (openIconIndex == -1) openIconIndex = m_Icons.open;
  EntryHolder entry(NewEntry(m_Order));
  if (m_EnumFlags & FOE_RAWFOLDERS) {
    entry->text = url;
    return Append(kFolders, entry.release());
  }
  CriticalSectionLock lock(m_Lock);
  if (m_Done) {
    lock.Leave();
    return Refuse(entry.release());
  }
  {
    CriticalSectionLock records(m_Folders.GetLock());
    FolderInfoRecord* record = m_Folders.Get(url);
    entry->SetInfo(record);
    UpdateRecord(*record, displayText, iconIndex, flags);
    if (record->openIconIndex != openIconIndex) {
      record->openIconIndex = openIconIndex;
      NotifyFileObjectListeners(record, FILEOBJECT_CHANGED_OPENICON);
    }
  }
  m_Lists[kFolders].Append(entry.release());
  return true;
}

// Refers to the record even in a raw listing and takes no database lock, since it changes nothing
// in the record.
bool CFileObjectEnumerationContext::AddFileInfo(FileInfoRecord* record, INT order) {
  FileObjectEntry* entry = NewEntry(order);
  entry->SetInfo(record);
  return Append(kFiles, entry);
}

bool CFileObjectEnumerationContext::AddFolderInfo(FolderInfoRecord* record, INT order) {
  FileObjectEntry* entry = NewEntry(order);
  entry->SetInfo(record);
  return Append(kFolders, entry);
}

bool CFileObjectEnumerationContext::AddControlItem(CFileBrowserControlItem* item, INT order) {
  FileObjectEntry* entry = NewEntry(order);
  // Taken only once the entry exists, so a failed allocation leaks no reference; the entry's
  // destructor gives it back, also when the add is refused.
  item->AddRef();
  entry->SetItem(item);
  return Append(kItems, entry);
}

void CFileObjectEnumerationContext::SetDone() {
  CriticalSectionLock lock(m_Lock);
  m_Done = true;
}

// Without permission this fails even if the context is not done.
bool CFileObjectEnumerationContext::Reopen() {
  {
    CriticalSectionLock lock(m_Lock);
    if (m_ReopenAllowed) {
      m_Done = false;
      return true;
    }
  }
  SetAccessDenied();
  return false;
}

void CFileObjectEnumerationContext::LogError(DWORD flag) {
  CriticalSectionLock lock(m_Lock);
  LogThreadError((flag & 1) ? kEnumWarningCategory : kEnumErrorCategory,
                 LocalText("CFileObjectEnumerationContext.FileObjectEnumErrorPrefix",
                           "Error during file object enumeration:"));
}

// Withdrawing the permission leaves m_Done alone: a context reopened meanwhile stays open until
// SetDone.
void CFileObjectEnumerationContext::SetReopenAllowed(bool allowed) {
  CriticalSectionLock lock(m_Lock);
  m_ReopenAllowed = allowed;
}

// Chains and done flag are read in one hold of the lock, so when done is true the chains include
// the last accepted add, and more can come only after a Reopen. The shared store keeps the
// entries' room alive if the context is deleted before them.
CFileObjectEnumerationContext::Taken CFileObjectEnumerationContext::TakeChains() {
  CriticalSectionLock lock(m_Lock);
  Taken taken;
  for (int list = 0; list < kListCount; ++list) taken.lists[list] = m_Lists[list].Take();
  taken.done = m_Done;
  taken.store = m_Entries;
  return taken;
}
