#include "playback/folders/PlayListFolderContentEnumerationSystem.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "foundation/filesystem/FinalPath.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/enumeration/FileObjectEnumerationManager.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/filters/FileFilterSystem.h"

TWL_IMPLEMENT_CLASS(CPlayListFolderContentEnumerationSystem, CTypedObject)

// One listing of one folder, shared by every folder entry of that folder.
struct CPlayListFolderContentEnumerationSystem::Job {
  FolderInfoRecord* folder = nullptr;
  std::unique_ptr<CFileObjectEnumerationManager> manager;  // null while waiting
  std::vector<CPlayListFolderEntry*> entries;
};

// What a running listing had found before an entry joined it, kept for
// the next poll.
struct CPlayListFolderContentEnumerationSystem::Result {
  CPlayListFolderEntry* entry = nullptr;
  Kind kind = Kind::kFiles;
  std::vector<FileObjectInfoRecord*> records;
};

namespace {

constexpr DWORD kListingFlags = FOE_RAWFILES | FOE_RAWFOLDERS;
constexpr const char* kFolderFileScheme = "file://";

// The URLs of a merged chain from `head` on.
std::vector<const char*> UrlsFrom(const FileObjectEntry* head) {
  std::vector<const char*> urls;
  for (const FileObjectEntry* entry = head; entry; entry = entry->next) urls.push_back(entry->GetUrl());
  return urls;
}

// Every name is rejected unless a filter accepts it; with no filter
// descriptions at all, every name is accepted.
std::vector<DWORD> FilterNames(CFileFilterSystem& filters, const std::vector<const char*>& names) {
  const INT descCount = filters.GetDescCount();
  if (descCount == 0) return std::vector<DWORD>(names.size(), 1);
  std::vector<DWORD> verdicts(names.size(), 0);
  std::vector<CFileFilterDesc*> group;
  group.reserve(static_cast<size_t>(descCount));
  for (INT index = 0; index < descCount; ++index) group.push_back(filters.GetDesc(index));
  // A failing filter keeps the marks the others set.
  filters.FilterFiles(descCount, group.data(), static_cast<INT>(names.size()), names.data(), verdicts.data());
  return verdicts;
}

// The folder on disk a "file://" URL names, links followed; empty for other
// schemes and for what cannot be opened.
std::string DiskFolderOf(const char* url) {
  if (!url || std::strncmp(url, kFolderFileScheme, std::strlen(kFolderFileScheme)) != 0) return {};
  return FinalPathOf(url + std::strlen(kFolderFileScheme));
}

// The entry and every folder entry that holds it, innermost first.
std::vector<const CPlayListFolderEntry*> EntryAndEnclosing(const CPlayListFolderEntry* entry) {
  std::vector<const CPlayListFolderEntry*> chain{entry};
  for (const CPlayListEntryHolder* holder = entry->GetHolder(); holder && holder->GetOwner();
       holder = holder->GetOwner()->GetHolder())
    chain.push_back(holder->GetOwner());
  return chain;
}

// Tells whether a folder found inside `entry` is the entry's own folder or
// one that holds it: by record, and for local folders by the folder the
// name leads to, so that a link back up the tree does not nest the tree in
// itself for ever.
class SelfContainmentTest {
 public:
  explicit SelfContainmentTest(const CPlayListFolderEntry* entry) : m_Chain(EntryAndEnclosing(entry)) {}

  bool Contains(const FileObjectInfoRecord* folder, const char* url) {
    for (const CPlayListFolderEntry* enclosing : m_Chain)
      if (enclosing->GetInfo() == folder) return true;
    const std::string disk = DiskFolderOf(url);
    if (disk.empty()) return false;
    if (m_DiskFolders.empty())
      for (const CPlayListFolderEntry* enclosing : m_Chain) m_DiskFolders.push_back(DiskFolderOf(enclosing->GetURL()));
    return std::find(m_DiskFolders.begin(), m_DiskFolders.end(), disk) != m_DiskFolders.end();
  }

 private:
  std::vector<const CPlayListFolderEntry*> m_Chain;
  std::vector<std::string> m_DiskFolders;  // taken at the first local folder
};

}  // namespace

CPlayListFolderContentEnumerationSystem::CPlayListFolderContentEnumerationSystem(
    CFileFilterSystem& filters, CFileObjectEnumerationSystem& enumeration, CPlayerSystem* players)
    : m_Filters(filters),
      m_StartListing([this, &enumeration](const char* url) {
        return enumeration.StartEnumeration(url, nullptr, kListingFlags, m_Owner);
      }),
      m_Players(players) {}

CPlayListFolderContentEnumerationSystem::~CPlayListFolderContentEnumerationSystem() { CancelAll(); }

CPlayListFolderContentEnumerationSystem::Job* CPlayListFolderContentEnumerationSystem::FindJob(
    const std::vector<std::unique_ptr<Job>>& jobs, const FolderInfoRecord* folder) const {
  for (const auto& job : jobs)
    if (job->folder == folder) return job.get();
  return nullptr;
}

bool CPlayListFolderContentEnumerationSystem::IsRunning(const Job* job) const {
  return std::any_of(m_Running.begin(), m_Running.end(), [job](const auto& running) { return running.get() == job; });
}

void CPlayListFolderContentEnumerationSystem::Add(CPlayListFolderEntry* entry) {
  if (!entry || !entry->GetFolderInfo() || !m_Players) return;
  FolderInfoRecord* folder = entry->GetFolderInfo();
  if (Job* running = FindJob(m_Running, folder)) {
    running->entries.push_back(entry);
    QueueResults(entry, UrlsFrom(running->manager->GetHead(CFileObjectEnumerationManager::kFiles)), Kind::kFiles);
    QueueResults(entry, UrlsFrom(running->manager->GetHead(CFileObjectEnumerationManager::kFolders)), Kind::kFolders);
  } else if (Job* waiting = FindJob(m_Waiting, folder)) {
    waiting->entries.push_back(entry);
  } else {
    auto job = std::make_unique<Job>();
    job->folder = folder;
    job->entries.push_back(entry);
    if (GetRunningCount() < kMaxRunningJobs) {
      StartJob(*job);
      m_Running.push_back(std::move(job));
    } else {
      m_Waiting.push_back(std::move(job));
    }
  }
  entry->AddRunningEnumeration();
}

void CPlayListFolderContentEnumerationSystem::StartJob(Job& job) {
  job.manager.reset(m_StartListing(job.folder->key));
}

void CPlayListFolderContentEnumerationSystem::StartWaitingJobs() {
  while (!m_Waiting.empty() && GetRunningCount() < kMaxRunningJobs) {
    std::unique_ptr<Job> job = std::move(m_Waiting.front());
    m_Waiting.erase(m_Waiting.begin());
    StartJob(*job);
    m_Running.push_back(std::move(job));
  }
}

void CPlayListFolderContentEnumerationSystem::Cancel(CPlayListFolderEntry* entry) {
  if (!entry) return;
  for (auto* jobs : {&m_Running, &m_Waiting}) {
    for (auto job = jobs->begin(); job != jobs->end();) {
      auto& entries = (*job)->entries;
      const auto left = std::remove(entries.begin(), entries.end(), entry);
      for (auto removed = left; removed != entries.end(); ++removed) entry->RemoveRunningEnumeration();
      entries.erase(left, entries.end());
      job = entries.empty() ? jobs->erase(job) : job + 1;  // an emptied job's listing is aborted
    }
  }
  std::erase_if(m_Queued, [entry](const auto& result) { return result->entry == entry; });
  StartWaitingJobs();
}

void CPlayListFolderContentEnumerationSystem::RemoveFolderEntry(CPlayListFolderEntry* entry, bool recursive) {
  if (!entry) return;
  Cancel(entry);
  if (!recursive) return;
  const CPlayListEntryHolder& contents = entry->GetContents();
  for (INT i = 0; i < contents.GetCount(); ++i)
    if (contents.GetEntry(i)->IsFolder()) RemoveFolderEntry(static_cast<CPlayListFolderEntry*>(contents.GetEntry(i)), true);
}

void CPlayListFolderContentEnumerationSystem::CancelAll() {
  for (auto* jobs : {&m_Running, &m_Waiting}) {
    // Taken out first: lowering a count must not find the job again.
    std::vector<std::unique_ptr<Job>> freed = std::move(*jobs);
    jobs->clear();
    for (const auto& job : freed)
      for (CPlayListFolderEntry* entry : job->entries) entry->RemoveRunningEnumeration();
  }
  m_Queued.clear();
}

void CPlayListFolderContentEnumerationSystem::Poll() {
  ApplyQueuedResults();
  // The insertions below may add jobs and cancel others: the running jobs
  // of this poll are taken by address and looked up again before each use.
  std::vector<Job*> polled;
  for (const auto& job : m_Running) polled.push_back(job.get());
  std::vector<std::unique_ptr<Job>> finished;
  for (Job* job : polled) {
    if (!IsRunning(job)) continue;
    job->manager->MergeResults();
    DeliverNewResults(*job);
    if (!IsRunning(job) || !job->manager->IsDone()) continue;
    auto at = std::find_if(m_Running.begin(), m_Running.end(), [job](const auto& running) { return running.get() == job; });
    finished.push_back(std::move(*at));
    m_Running.erase(at);
  }
  for (auto& job : finished) Retire(std::move(job));
  StartWaitingJobs();
}

void CPlayListFolderContentEnumerationSystem::DeliverNewResults(Job& job) {
  const std::vector<const char*> files = UrlsFrom(job.manager->GetNew(CFileObjectEnumerationManager::kFiles));
  const std::vector<const char*> folders = UrlsFrom(job.manager->GetNew(CFileObjectEnumerationManager::kFolders));
  if (files.empty() && folders.empty()) return;
  // A copy: an insertion may cancel entries of this job.
  const std::vector<CPlayListFolderEntry*> entries = job.entries;
  for (CPlayListFolderEntry* entry : entries) {
    if (std::find(job.entries.begin(), job.entries.end(), entry) == job.entries.end()) continue;
    AddResults(entry, files, Kind::kFiles);
    if (std::find(job.entries.begin(), job.entries.end(), entry) == job.entries.end()) continue;
    AddResults(entry, folders, Kind::kFolders);
  }
}

void CPlayListFolderContentEnumerationSystem::Retire(std::unique_ptr<Job> job) {
  // An entry listed twice is told once.
  std::vector<CPlayListFolderEntry*>& entries = job->entries;
  for (auto at = entries.begin(); at != entries.end(); ++at)
    entries.erase(std::remove(at + 1, entries.end(), *at), entries.end());
  for (CPlayListFolderEntry* entry : entries) {
    // What the entry still has queued goes in first: once its count is
    // 0 the player system may expand or delete it.
    ApplyQueuedResultsOf(entry);
    entry->RemoveRunningEnumeration();
  }
  const std::vector<CPlayListFolderEntry*> told = std::move(entries);
  job.reset();  // aborts and deletes the manager
  for (CPlayListFolderEntry* entry : told) m_Players->OnFolderEnumerationDone(entry);
}

void CPlayListFolderContentEnumerationSystem::ApplyQueuedResults() {
  std::vector<std::unique_ptr<Result>> queued = std::move(m_Queued);
  m_Queued.clear();
  for (auto& result : queued) ApplyResult(*result);
}

void CPlayListFolderContentEnumerationSystem::ApplyQueuedResultsOf(const CPlayListFolderEntry* entry) {
  std::vector<std::unique_ptr<Result>> own;
  for (auto result = m_Queued.begin(); result != m_Queued.end();) {
    if ((*result)->entry != entry) {
      ++result;
      continue;
    }
    own.push_back(std::move(*result));
    result = m_Queued.erase(result);
  }
  for (auto& result : own) ApplyResult(*result);
}

void CPlayListFolderContentEnumerationSystem::ApplyResult(Result& result) {
  InsertInto(result.entry, result.records, result.kind);
}

void CPlayListFolderContentEnumerationSystem::AddResults(CPlayListFolderEntry* entry,
                                                         const std::vector<const char*>& urls, Kind kind) {
  if (urls.empty()) return;
  InsertInto(entry, RecordsFor(entry, urls, kind), kind);
}

void CPlayListFolderContentEnumerationSystem::QueueResults(CPlayListFolderEntry* entry,
                                                           const std::vector<const char*>& urls, Kind kind) {
  if (urls.empty()) return;
  auto result = std::make_unique<Result>();
  result->entry = entry;
  result->kind = kind;
  result->records = RecordsFor(entry, urls, kind);
  if (kind == Kind::kFiles && result->records.empty()) return;
  m_Queued.push_back(std::move(result));
}

std::vector<FileObjectInfoRecord*> CPlayListFolderContentEnumerationSystem::RecordsFor(
    CPlayListFolderEntry* entry, const std::vector<const char*>& urls, Kind kind) {
  std::vector<FileObjectInfoRecord*> records;
  if (kind == Kind::kFiles) {
    const std::vector<DWORD> verdicts = FilterNames(m_Filters, urls);
    for (size_t i = 0; i < urls.size(); ++i)
      if (verdicts[i]) records.push_back(m_Players->GetFileRecords().Get(urls[i]));
    return records;
  }
  SelfContainmentTest self(entry);
  for (const char* url : urls) {
    FolderInfoRecord* folder = m_Players->GetFolderRecords().Get(url);
    if (self.Contains(folder, url)) continue;
    records.push_back(folder);
  }
  return records;
}

void CPlayListFolderContentEnumerationSystem::InsertInto(CPlayListFolderEntry* entry,
                                                         const std::vector<FileObjectInfoRecord*>& records, Kind kind) {
  if (records.empty()) return;
  std::vector<std::unique_ptr<CPlayListEntry>> made;
  made.reserve(records.size());
  for (FileObjectInfoRecord* record : records) {
    if (kind == Kind::kFiles)
      made.emplace_back(new CPlayListFileEntry(static_cast<FileInfoRecord*>(record), 100));
    else
      made.emplace_back(new CPlayListFolderEntry(static_cast<FolderInfoRecord*>(record)));
  }
  std::vector<CPlayListEntry*> raw;
  raw.reserve(made.size());
  for (const auto& one : made) raw.push_back(one.get());
  m_Players->InsertEntries(&entry->GetContents(), -1, raw.data(), static_cast<INT>(raw.size()));
  for (auto& one : made) one.release();  // the playlist owns them now
}
