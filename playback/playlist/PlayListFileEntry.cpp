/*
 * Keeps a file entry's volume within 0..100 on both ways in, the constructor and the setter, so
 * that 130 is stored as 100 and -5 as 0.
 */
#include "playback/playlist/PlayListFileEntry.h"

#include <algorithm>
#include <new>

#include "foundation/runtime/Error.h"
#include "pluginhost/fileinfo/FileInfoRecord.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CPlayListFileEntry, CPlayListEntry)

CPlayListFileEntry::CPlayListFileEntry(FileInfoRecord* info, INT volume)
    : CPlayListEntry(info), m_Volume(std::clamp(volume, 0, 100)) {}

CPlayListEntry* CPlayListFileEntry::Clone() const {
  // The nothrow form gives null when the allocation fails, so the caller gets the error of
  // ThrowMemoryError and not std::bad_alloc.
  auto* copy = new (std::nothrow) CPlayListFileEntry(*this);
  if (!copy) ThrowMemoryError();
  return copy;
}

FileInfoRecord* CPlayListFileEntry::GetFileInfo() const { return static_cast<FileInfoRecord*>(GetInfo()); }

void CPlayListFileEntry::SetVolume(INT volume) { m_Volume = std::clamp(volume, 0, 100); }
