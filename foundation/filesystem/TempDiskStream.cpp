#include "foundation/filesystem/TempDiskStream.h"

#include "foundation/filesystem/FileSystem.h"

CStream* CreateTempDiskStream(DWORD flags) {
  // A file system of the disk provider alone: the cache's file is opened
  // and emulated exactly as any temporary file, and nothing another
  // provider claims can take it.
  CFileSystem disk;
  return disk.CreateTempStream(nullptr, flags, 0);
}
