// CPlayListFolderContentEnumerationSystem: fills the folder entries of the
// playlist in the background. Each folder entry the player system hands to
// it gets a listing of its URL through the file-object enumeration (at most
// five listings run at once, the rest wait in order); what a listing finds
// becomes file and folder entries inside the folder entry, inserted through
// the player system a portion at every poll. The new folder entries come
// back through the player system's insertion, so a tree fills level by
// level. Folder entries of the same folder share one listing; an entry that
// joins a listing late first gets what was found before it joined.
//
// It is the player system's folder enumeration: Add, Cancel, CancelAll and
// IsBusy serve the operations of CPlayerFolderEnumeration.
//
// Threading: the user-interface thread only, Poll included; the listings
// run on their providers' threads and reach this system only through the
// enumeration managers. It has no lock of its own.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/runtime/TypedObject.h"
#include "playback/playersystem/PlayerSystemPeers.h"

class CFileFilterSystem;
class CFileObjectEnumerationManager;
class CFileObjectEnumerationSystem;
class CPlayListFolderEntry;
class CPlayerSystem;
struct FileObjectInfoRecord;
struct FolderInfoRecord;

class CPlayListFolderContentEnumerationSystem : public CTypedObject, public CPlayerFolderEnumeration {
  TWL_DECLARE_CLASS(CPlayListFolderContentEnumerationSystem)
 public:
  // Starts the listing of a folder URL (files and folders as bare URLs);
  // the system owns and polls the manager.
  using ListingStarter = std::function<CFileObjectEnumerationManager*(const char* url)>;

  static constexpr INT kMaxRunningJobs = 5;

  // Lists through `enumeration` into the playlist of `players`, the
  // player system it serves as folder enumeration (without one, null, no
  // folder is listed), and keeps the files `filters` accept; all outlive
  // it.
  CPlayListFolderContentEnumerationSystem(CFileFilterSystem& filters, CFileObjectEnumerationSystem& enumeration,
                                          CPlayerSystem* players = nullptr);
  CPlayListFolderContentEnumerationSystem(const CPlayListFolderContentEnumerationSystem&) = delete;
  CPlayListFolderContentEnumerationSystem& operator=(const CPlayListFolderContentEnumerationSystem&) = delete;
  ~CPlayListFolderContentEnumerationSystem() override;

  // For tests and tools: where listings come from.
  void SetListingStarter(ListingStarter starter) { m_StartListing = std::move(starter); }
  // `owner`: the window the providers may use as owner of what they show
  // (the user interface's message window, which exists only once the user
  // interface is up).
  void Init(HWND owner = nullptr) {
    m_Owner = owner;
    CancelAll();
  }
  void Exit() { CancelAll(); }

  // Joins the entry to the listing of its folder, queueing what that
  // listing found so far; starts a new listing when there is none and a
  // place is free, or lets it wait.
  void Add(CPlayListFolderEntry* entry);
  // Withdraws the entry from every listing and drops its queued results;
  // a listing left without entries is aborted.
  void Cancel(CPlayListFolderEntry* entry);
  void CancelAll();
  // Moves what the listings found into the playlist and retires finished
  // listings; the main window calls it once a second.
  void Poll();
  bool IsBusy() const { return !m_Running.empty() || !m_Waiting.empty(); }
  INT GetRunningCount() const { return static_cast<INT>(m_Running.size()); }

  // CPlayerFolderEnumeration
  void AddFolderEntry(CPlayListFolderEntry* entry) override { Add(entry); }
  void RemoveFolderEntry(CPlayListFolderEntry* entry, bool recursive) override;
  void StopAll() override { CancelAll(); }
  bool IsIdle() override { return !IsBusy(); }

 private:
  struct Job;
  struct Result;
  enum class Kind { kFiles, kFolders };

  Job* FindJob(const std::vector<std::unique_ptr<Job>>& jobs, const FolderInfoRecord* folder) const;
  bool IsRunning(const Job* job) const;
  void StartJob(Job& job);
  void StartWaitingJobs();
  void ApplyQueuedResults();
  // Applies and drops the queued results of one entry, oldest first.
  void ApplyQueuedResultsOf(const CPlayListFolderEntry* entry);
  void ApplyResult(Result& result);
  void DeliverNewResults(Job& job);
  void Retire(std::unique_ptr<Job> job);
  void AddResults(CPlayListFolderEntry* entry, const std::vector<const char*>& urls, Kind kind);
  void QueueResults(CPlayListFolderEntry* entry, const std::vector<const char*>& urls, Kind kind);
  // The records of the accepted names (files) or of the folders, in
  // order; a folder that holds the entry (or is it) is left out, for what
  // is queued too, so that no tree ever nests in itself.
  std::vector<FileObjectInfoRecord*> RecordsFor(CPlayListFolderEntry* entry, const std::vector<const char*>& urls,
                                                Kind kind);
  void InsertInto(CPlayListFolderEntry* entry, const std::vector<FileObjectInfoRecord*>& records, Kind kind);

  std::vector<std::unique_ptr<Job>> m_Running;
  std::vector<std::unique_ptr<Job>> m_Waiting;
  std::vector<std::unique_ptr<Result>> m_Queued;
  CFileFilterSystem& m_Filters;
  ListingStarter m_StartListing;
  CPlayerSystem* const m_Players;
  HWND m_Owner = nullptr;
};
