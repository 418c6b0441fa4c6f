/*
 * Looks at a path's attributes before opening it for sequential reading, then holds either a
 * handle or a nonzero error code, and reads on until a requested length is complete.
 */
#include "kilnar/app/SourceFile.h"

SourceFile::SourceFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    m_OpenError = GetLastError();
  } else if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
    m_OpenError = ERROR_ACCESS_DENIED;
  } else {
    m_Handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (!IsOpen()) m_OpenError = GetLastError();
  }
  // A failure the system gave no code for still is one.
  if (!IsOpen() && m_OpenError == 0) m_OpenError = ERROR_ACCESS_DENIED;
}

SourceFile::~SourceFile() {
  if (IsOpen()) CloseHandle(m_Handle);
}

bool SourceFile::ReadExactly(uint8_t* bytes, uint32_t length) {
  while (length > 0) {
    DWORD read = 0;
    // ReadFile succeeds with 0 bytes at the end of a file, so without the second test the loop
    // would never end there.
    if (!ReadFile(m_Handle, bytes, length, &read, nullptr) || read == 0) return false;
    bytes += read;
    length -= read;
  }
  return true;
}
