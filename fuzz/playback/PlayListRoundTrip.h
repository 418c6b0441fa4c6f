// The playlist fuzz targets' common check: a list the player holds is
// written as a native file and read back, and the native reader must take
// it, entry for entry. A refusal, an exception or entries that changed
// abort the run (a finding).
#pragma once

#include <cstdlib>
#include <string>

#include "foundation/runtime/Error.h"
#include "foundation/streams/MemoryStream.h"
#include "playback/playlist/PlayList.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"

// The switches, then one line per entry: kind, volume or expand flags, URL.
inline std::string DescribePlayList(const CPlayList& list) {
  std::string text = std::to_string(list.GetLoop()) + std::to_string(list.GetShuffle()) + "\n";
  for (INT i = 0; i < list.GetCount(); ++i) {
    const CPlayListEntry* entry = list.GetEntry(i);
    if (entry->IsFolder()) {
      const auto* folder = static_cast<const CPlayListFolderEntry*>(entry);
      text += "folder " + std::to_string(folder->IsExpandPending()) + std::to_string(folder->IsExpandRecursive());
    } else {
      text += "file " + std::to_string(static_cast<const CPlayListFileEntry*>(entry)->GetVolume());
    }
    text += " " + std::string(entry->GetURL()) + "\n";
  }
  return text;
}

// The memory stream has no folder, so no entry is re-based and the disk is
// never asked.
inline void CheckNativeRoundTrip(CPlayList& list, CFileInfoDataBase& files, CFolderInfoDataBase& folders) {
  CMemoryStream written;
  written.Open(nullptr, 0, kStreamRead | kStreamWrite | kStreamSeek, 4096, true);
  list.Write(written, files);
  written.Seek(0, FILE_BEGIN, nullptr);
  CPlayList again;
  try {
    again.Read(written, files, folders);
  } catch (CError* error) {
    DisposeError(error);
    std::abort();
  }
  if (DescribePlayList(again) != DescribePlayList(list)) std::abort();
}
