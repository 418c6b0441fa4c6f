// CPlayListContentEnumerator: lists the entries of one playlist file
// (native, M3U or PLS) named "playlist://" + its path, on a thread of its
// own, entry by entry as the file arrives, so that a playlist file opens
// like a folder. Entries are the URLs the loader would load (PLS texts
// resolved too); a name pattern keeps only the URLs that match it without
// case. A read error ends the listing with what was found and is logged
// through the context.
//
// Threading: constructed and aborted on the user-interface thread; the
// worker touches only its context, its stream and the file information
// database. Abort shuts the worker's stream down before it waits, so a
// read that hangs (a network playlist) ends at once.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/runtime/CriticalSection.h"
#include "pluginhost/enumeration/FileObjectEnumerator.h"

class CFileObjectEnumerationContext;
class CFileSystem;
class CStream;

class CPlayListContentEnumerator : public CFileObjectEnumerator {
  TWL_DECLARE_CLASS(CPlayListContentEnumerator)
 public:
  enum class Format { kNative, kM3U, kPLS };

  // Starts the worker, or marks the context done at once when there is
  // nothing to list (no playlist extension, no files wanted of a text
  // playlist) or the path is not a "playlist://" one ("Invalid folder
  // path." is logged then). The playlist file is read through
  // `fileSystem`, which outlives the listing.
  CPlayListContentEnumerator(CFileSystem& fileSystem, CFileObjectEnumerationContext& context, const char* path,
                             const char* pattern, DWORD flags);
  CPlayListContentEnumerator(const CPlayListContentEnumerator&) = delete;
  CPlayListContentEnumerator& operator=(const CPlayListContentEnumerator&) = delete;

  // The merged results are of no use to it.
  void OnResults(CFileObjectEnumeration* results, bool allFinished) override;
  void Abort() override;

 private:
  ~CPlayListContentEnumerator() override;

  static DWORD WINAPI ThreadMain(LPVOID self);
  void Run();
  void List(CStream& stream);
  void ListText(CStream& stream);
  void ListNative(CStream& stream);
  void Deliver(const std::string& url, bool folder);
  bool IsStopping() const;
  // Fails the listing with a general thread error of the given text,
  // logged through the context.
  void LogFailure(const char* text);

  CFileSystem& m_FileSystem;
  CFileObjectEnumerationContext& m_Context;
  std::string m_URL;
  std::string m_Pattern;
  Format m_Format = Format::kNative;
  DWORD m_Flags;
  HANDLE m_Thread = nullptr;
  HANDLE m_StopEvent = nullptr;
  CriticalSection m_StreamLock;
  CStream* m_Stream = nullptr;  // under m_StreamLock while the worker reads
};
