// Loading and writing the native playlist file; NativePlayListReader reads
// it entry by entry.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/errors/LocalText.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "foundation/streams/DiskFileStream.h"
#include "foundation/streams/Stream.h"
#include "foundation/streams/StreamError.h"
#include "playback/playlist/NativePlayListReader.h"
#include "playback/playlist/PlayList.h"
#include "playback/playlist/PlayListErrors.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "playback/playlist/PlayListLocation.h"
#include "playlistformat/PathRebasing.h"
#include "playlistformat/PlayListFileFormat.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/loading/PlugInVersion.h"

using namespace playlistfile;

namespace {

void StoreFileDword(std::vector<unsigned char>& out, DWORD value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void StoreText(std::vector<unsigned char>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// The title a file entry's record gives it, empty without one.
std::string_view TitleOf(const FileInfoRecord* info) {
  return info && info->typeText ? *info->typeText : std::string_view();
}

// The bytes the entry takes in the file, 0 for an entry left out.
size_t EntryBytes(const CPlayListEntry& entry) {
  const size_t url = std::strlen(entry.GetURL());
  if (url == 0) return 0;
  if (entry.IsFolder()) return 4 + kEntryFixedSize + url + 1;
  return 4 + kEntryFixedSize + url + 1 + kFileFieldsSize +
         TitleOf(static_cast<const CPlayListFileEntry&>(entry).GetFileInfo()).size() + 1;
}

}  // namespace

void CPlayList::Load(CFileSystem& fileSystem, const char* url, CFileInfoDataBase& files, CFolderInfoDataBase& folders) {
  Reset();
  CStream* stream = fileSystem.Open(PlayListLocation(url).c_str(),
                                    kStreamRead | kStreamLengthKnown | kStreamOpenExistingToo | kStreamShareRead, 0);
  try {
    Read(*stream, files, folders);
  } catch (...) {
    stream->CloseNoThrow();
    throw;
  }
  stream->Close();
}

void CPlayList::Read(CStream& stream, CFileInfoDataBase& files, CFolderInfoDataBase& folders) {
  Reset();
  CStr streamUrl;
  stream.GetURL(streamUrl);
  m_URL = streamUrl;
  NativePlayListReader reader(stream, files);
  reader.ReadHeader();
  m_Loop = reader.GetLoop();
  m_Shuffle = reader.GetShuffle();
  m_StoredURL = reader.GetStoredURL();
  try {
    // The list is sized once, from what the file can hold, not grown
    // entry by entry.
    Reserve(static_cast<INT>(reader.GetEntryCountBound()));
    NativePlayListEntry entry;
    while (reader.Next(entry)) {
      if (!entry.folder) {
        FileInfoRecord* record = entry.record ? entry.record : files.Get(entry.url.c_str());
        Insert(new CPlayListFileEntry(record, entry.volume), -1);
        continue;
      }
      auto* folder = new CPlayListFolderEntry(folders.Get(entry.url.c_str()));
      folder->SetExpandPending(entry.expandPending);
      folder->SetExpandRecursive(entry.expandRecursive);
      Insert(folder, -1);
    }
  } catch (...) {
    Renumber();  // the entries read so far stay usable
    throw;
  }
  Renumber();
  UpdateName();
}

void CPlayList::Write(CStream& stream, CFileInfoDataBase& files) {
  CStr url;
  stream.GetURL(url);
  WriteAs(stream, url, files);
}

void CPlayList::WriteAs(CStream& stream, const CStr& location, CFileInfoDataBase& files) {
  const std::string url = rebasing::WithFileScheme(location.c_str());

  // What the information records say is copied out first, so the lock is
  // never held while the stream writes.
  std::vector<unsigned char> body;
  DWORD written = 0;
  {
    CriticalSectionLock lock(files.GetLock());
    // Measured first: a long playlist's body is made in one block, not
    // copied again and again as it grows.
    size_t bodySize = 0;
    for (INT i = 0; i < GetCount(); ++i) bodySize += EntryBytes(*GetEntry(i));
    body.reserve(bodySize);
    for (INT i = 0; i < GetCount(); ++i) {
      const CPlayListEntry* entry = GetEntry(i);
      const std::string_view entryUrl = entry->GetURL();
      // The reader refuses a whole file for one entry without a URL: such
      // an entry names nothing and is left out, the others are kept.
      if (entryUrl.empty()) continue;
      ++written;
      if (entry->IsFolder()) {
        const auto* folder = static_cast<const CPlayListFolderEntry*>(entry);
        DWORD flags = 0;
        if (folder->IsExpandPending())
          flags = kFolderExpandPending | (folder->IsExpandRecursive() ? kFolderExpandRecursive : 0);
        StoreFileDword(body, kEntryFixedSize + static_cast<DWORD>(entryUrl.size() + 1));
        StoreFileDword(body, kKindFolder);
        StoreFileDword(body, flags);
        StoreFileDword(body, static_cast<DWORD>(entryUrl.size() + 1));
        StoreText(body, entryUrl);
        continue;
      }
      const auto* file = static_cast<const CPlayListFileEntry*>(entry);
      const FileInfoRecord* info = file->GetFileInfo();
      const std::string_view title = TitleOf(info);
      const DWORD titlePriority = title.empty() ? 0 : (info ? info->typeTextPriority : 0);
      const DWORD duration = info ? static_cast<DWORD>(info->thirdValue) : kUnknownDuration;
      const DWORD durationPriority = info ? info->thirdValuePriority : 0;
      StoreFileDword(body, kEntryFixedSize + static_cast<DWORD>(entryUrl.size() + 1) + kFileFieldsSize +
                               static_cast<DWORD>(title.size() + 1));
      StoreFileDword(body, kKindFile);
      StoreFileDword(body, 0);
      StoreFileDword(body, static_cast<DWORD>(entryUrl.size() + 1));
      StoreText(body, entryUrl);
      StoreFileDword(body, static_cast<DWORD>(file->GetVolume()));
      StoreFileDword(body, durationPriority);
      StoreFileDword(body, duration);
      StoreFileDword(body, titlePriority);
      StoreFileDword(body, static_cast<DWORD>(title.size() + 1));
      StoreText(body, title);
    }
  }

  std::vector<unsigned char> header(kMagic, kMagic + sizeof kMagic);
  StoreFileDword(header, GetPlayerVersion());
  StoreFileDword(header, kMinimumVersionWritten);
  StoreFileDword(header, static_cast<DWORD>(url.size() + 1 + 12 + body.size()));
  StoreFileDword(header, (m_Loop ? kFlagLoop : 0) | (m_Shuffle ? kFlagShuffle : 0));
  StoreFileDword(header, written);
  StoreFileDword(header, static_cast<DWORD>(url.size() + 1));
  StoreText(header, url);
  stream.Write(header.data(), static_cast<DWORD>(header.size()));
  if (!body.empty()) stream.Write(body.data(), static_cast<DWORD>(body.size()));

  m_URL = url.c_str();
  UpdateName();
}
