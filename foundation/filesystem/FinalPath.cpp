#include "foundation/filesystem/FinalPath.h"

#include <windows.h>

#include <vector>

std::string FinalPathOfOpenFile(HANDLE file) {
  std::vector<char> buffer(MAX_PATH);
  DWORD length = 0;
  while ((length = GetFinalPathNameByHandleA(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)) >= buffer.size()) {
    buffer.resize(length + 1);
  }
  return std::string(buffer.data(), length);
}

// The file opened may be removed, or replaced by another's rename, before
// its path is read: then the path names another file now, which is opened
// again.
std::string FinalPathOf(const std::string& path) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string found = FinalPathOfOpenFile(file);
    CloseHandle(file);
    if (!found.empty()) return found;
  }
  return {};
}
