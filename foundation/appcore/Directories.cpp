/*
 * Answers questions about paths through Win32 calls and keeps no state.
 */
#include "foundation/appcore/Directories.h"

#include <windows.h>

#include <vector>

bool DirectoryExists(const char* path) {
  if (!path || !*path) return false;
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

CStr AbsolutePathOf(const char* path) {
  if (!path || !*path) return CStr(path ? path : "");
  // Without a buffer the call returns the size including the terminator; on success the second
  // call returns the length without it, hence the check against needed.
  const DWORD needed = GetFullPathNameA(path, 0, nullptr, nullptr);
  if (needed == 0) return CStr(path);
  std::vector<char> buffer(needed);
  const DWORD length = GetFullPathNameA(path, needed, buffer.data(), nullptr);
  if (length == 0 || length >= needed) return CStr(path);
  return CStr(buffer.data(), length);
}
