// A source of the CD file tree opened for reading. Only a file is opened:
// a named pipe, a socket or a device (a read of one may wait for ever or
// never end) and a folder are refused before any open, with the code the
// system gives a file it refuses to read (access denied). Closed when it
// goes. User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class SourceFile {
 public:
  explicit SourceFile(const std::string& path);
  ~SourceFile();
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  bool IsOpen() const { return m_Handle != INVALID_HANDLE_VALUE; }
  // The system's error code of the failed open; 0 when open.
  DWORD GetOpenError() const { return m_OpenError; }
  // Exactly `length` bytes, or false: a source that ends early has shrunk
  // since its size was taken.
  bool ReadExactly(uint8_t* bytes, uint32_t length);

 private:
  HANDLE m_Handle = INVALID_HANDLE_VALUE;
  DWORD m_OpenError = 0;
};
