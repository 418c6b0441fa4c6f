// The native playlist reader on arbitrary bytes, as for a playlist file a
// user opens or a burned disc holds. Errors are expected; what did load
// must write into bytes that load again to the same entries. Anything
// else (a crash, a sanitizer report, a large allocation, an exception
// other than an error object, a round trip that changes the entries) is a
// finding. The stream has no URL, so no entry is re-based and the disk is
// never asked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/runtime/Error.h"
#include "foundation/streams/MemoryStream.h"
#include "playback/playlist/PlayList.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "PlayListRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  CPlayList list;
  try {
    BYTE* block = size ? new BYTE[size] : nullptr;
    if (size) std::memcpy(block, data, size);
    CMemoryStream stream;
    stream.Open(block, static_cast<DWORD>(size), kStreamRead | kStreamSeek, 0, true);
    list.Read(stream, files, folders);
  } catch (CError* error) {
    DisposeError(error);
    return 0;
  }

  CheckNativeRoundTrip(list, files, folders);
  return 0;
}
