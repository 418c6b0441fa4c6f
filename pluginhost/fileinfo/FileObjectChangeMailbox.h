// FileObjectChangeMailbox: the changes of information records that one
// window shows, gathered on whichever thread makes them and handed to the
// window's thread in one batch. The first change after a batch was taken
// posts one wake message; later changes only join the batch (a record
// changed twice is in it once, its change bits joined), so a thread that
// identifies a hundred thousand files costs the window's queue one message,
// not one per file, and the queue keeps room for the user's commands. When
// the wake cannot be posted (the queue is full) the changes stay: the next
// change posts again, and the window's tick takes them (HasUntaken).
//
// Threading: Add from any thread (listeners run with their record's
// database lock held; Add takes only its own lock, and posts without it);
// SetTarget, Take and Clear on the window's thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

struct FileObjectInfoRecord;

class FileObjectChangeMailbox {
 public:
  struct Change {
    FileObjectInfoRecord* record;
    DWORD changes;
  };

  FileObjectChangeMailbox() = default;
  FileObjectChangeMailbox(const FileObjectChangeMailbox&) = delete;
  FileObjectChangeMailbox& operator=(const FileObjectChangeMailbox&) = delete;

  // Where the wake goes: `message` with `wParam` and 0 to `window`; a null
  // window gathers nothing (changes are dropped, nobody shows them).
  void SetTarget(HWND window, UINT message, WPARAM wParam = 0);
  // Joins the change to the batch; posts the wake when none waits.
  void Add(FileObjectInfoRecord* record, DWORD changes);
  // The batch, records in the order of their first change; the next Add
  // wakes the window again.
  std::vector<Change> Take();
  // Whether changes wait that no wake may announce (cheap: one atomic).
  bool HasUntaken() const { return m_Untaken.load(std::memory_order_acquire); }
  // Forgets the batch (the records are about to go).
  void Clear() { Take(); }

 private:
  std::mutex m_Lock;
  HWND m_Window = nullptr;
  UINT m_Message = 0;
  WPARAM m_WParam = 0;
  std::vector<Change> m_Changes;
  std::unordered_map<FileObjectInfoRecord*, size_t> m_Positions;
  bool m_WakeWaits = false;
  std::atomic<bool> m_Untaken{false};
};
