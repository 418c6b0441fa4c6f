// CFTPListingReceiver: where an FTP folder listing reports, from the
// listing's worker thread: the folder the server says it is in, each entry,
// an error, and the end.
#pragma once

#include <cstdint>

#include "foundation/runtime/Error.h"

class CFTPListingReceiver {
 public:
  virtual ~CFTPListingReceiver() = default;
  // The quoted name of the PWD answer; empty when it gave none.
  virtual void SetCurrentFolder(const char* path) = 0;
  // type: FTPListEntry::kFile, kFolder or kLink.
  virtual void AddEntry(const char* name, int type) = 0;
  // The error stays the caller's.
  virtual void OnError(CError& error) = 0;
  virtual void OnDone(bool success) = 0;
  // Once a listing, before its end, when entries were left out for names
  // that cannot name one (FTPListingEntries.h).
  virtual void OnEntriesLeftOut(uint32_t count) { (void)count; }
};
