#include "foundation/filesystem/FinalPath.h"

#include <windows.h>

#include <vector>

std::string FinalPathOf(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<char> buffer(MAX_PATH);
  DWORD length = 0;
  while ((length = GetFinalPathNameByHandleA(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)) >= buffer.size()) {
    buffer.resize(length + 1);
  }
  CloseHandle(file);
  return std::string(buffer.data(), length);
}
