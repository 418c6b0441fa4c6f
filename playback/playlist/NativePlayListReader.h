// NativePlayListReader: the native playlist file read entry by entry from
// a stream, for the loader and for a playlist file listed like a folder,
// which both get exactly the same entries. The size field is checked
// against the bytes the stream holds, every size and length against what
// is left of the size field, and data is read in bounded steps, so a
// damaged or crafted file costs no more memory than the bytes it really
// holds, whatever size an entry claims. A file entry's stored title and
// duration go into the file information database as it is read.
//
// A file that holds more entries or bytes than native playlists may
// (PlayListFileFormat.h) is refused before its entries are read; a stream
// of unknown length once it has passed the bound.
//
// Errors are thrown as error objects: the corrupted-playlist, too-large
// and newer-version errors, stream errors 8 (the stream ended early) and 14
// (a damaged record). One thread at a time.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/runtime/Str.h"
#include "playlistformat/PlayListFileFormat.h"

class CFileInfoDataBase;
class CStream;
struct FileInfoRecord;

struct NativePlayListEntry {
  bool folder = false;
  std::string url;  // re-based when the file was saved elsewhere
  INT volume = 100;
  bool expandPending = false;
  bool expandRecursive = false;
  // The URL's record when the entry's stored title went into it, else
  // null: whoever makes the entry need not look it up again.
  FileInfoRecord* record = nullptr;
};

class NativePlayListReader {
 public:
  NativePlayListReader(CStream& stream, CFileInfoDataBase& files) : m_Stream(stream), m_Files(files) {}

  // The header and the stored location; entry URLs near the stored
  // location follow the file to the stream's own folder.
  void ReadHeader();
  const CStr& GetStoredURL() const { return m_StoredURL; }
  bool GetLoop() const { return m_Loop; }
  bool GetShuffle() const { return m_Shuffle; }

  // The entries still to come at most: the count the header states, as
  // far as the bytes left could hold that many.
  DWORD GetEntryCountBound() const {
    return std::min<DWORD>(m_EntriesLeft, m_Remaining / playlistfile::kSmallestEntrySize);
  }

  // The next file or folder entry; false after the last. Entries of other
  // kinds are passed over. Pass the same entry each time: its URL's room is
  // used again.
  bool Next(NativePlayListEntry& entry);

 private:
  struct Rebase {
    bool on = false;
    std::string storedFolder;
    std::string currentFolder;
    size_t tailLength = 0;
  };

  void Take(DWORD count);
  [[noreturn]] void ThrowTooLarge();
  // The next `count` bytes after the header, valid until the next call;
  // CStreamError 8 when the stream ends first.
  const unsigned char* Fetch(DWORD count);
  void SkipBytes(DWORD count);
  void ReadRecord(DWORD kind, DWORD restSize, NativePlayListEntry& entry);

  CStream& m_Stream;
  CFileInfoDataBase& m_Files;
  CStr m_StoredURL;
  bool m_Loop = false;
  bool m_Shuffle = false;
  DWORD m_WriterVersion = 0;
  DWORD m_Size = 0;       // the size field
  DWORD m_Remaining = 0;  // bytes of the size field not read yet
  DWORD m_EntriesLeft = 0;
  Rebase m_Rebase;
  // Read from the stream, not yet taken; and what the size field promises
  // that is still in the stream.
  std::vector<unsigned char> m_Buffer;
  size_t m_BufferAt = 0;
  DWORD m_Unpulled = 0;
};
