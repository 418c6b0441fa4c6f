#include "plugins/netvarra/ftp/FTPLoginFile.h"

#include <windows.h>

#include <string>

#include "foundation/runtime/Error.h"
#include "foundation/streams/DiskFileStream.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamFlags.h"
#include "plugins/netvarra/ftp/FTPLoginDataBase.h"

namespace {

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Opens `stream` with `open`, runs `use` on it and closes it; false (with
// the text) when any of them throws. The stream is closed in every case.
template <class Stream, class Open, class Use>
bool WithStream(Stream& stream, Open open, Use use, std::string* errorText) {
  try {
    open(stream);
    use(stream);
    stream.Close();
    return true;
  } catch (CError* error) {
    stream.CloseNoThrow();
    if (errorText) *errorText = error->GetText().c_str();
    DisposeError(error);
    return false;
  }
}

// Runs `use` on the file opened with `flags`.
template <class Use>
bool WithDiskFile(const std::string& path, DWORD flags, Use use, std::string* errorText = nullptr) {
  CDiskFileStream stream;
  return WithStream(
      stream, [&](CDiskFileStream& file) { file.Open(path.c_str(), flags, false); }, use, errorText);
}

// The database as the file holds it; false (with the text) when it cannot
// be laid out in memory.
bool SavedBytes(CFTPLoginDataBase& logins, std::string& bytes, std::string* errorText) {
  CMemoryStream stream;
  return WithStream(
      stream,
      [](CMemoryStream& memory) {
        memory.Open(nullptr, 0, kStreamRead | kStreamWrite | kStreamSeek, 4096, false);
      },
      [&](CMemoryStream& memory) {
        logins.Save(memory);
        bytes.assign(reinterpret_cast<const char*>(memory.GetBuffer()),
                     static_cast<size_t>(memory.GetLength(true, nullptr)));
      },
      errorText);
}

// Whether the file holds exactly `bytes`: read no further than one byte
// past them. A file that cannot be read holds something else.
bool HoldsExactly(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string held(bytes.size() + 1, '\0');
  size_t got = 0;
  DWORD read = 0;
  while (got < held.size() &&
         ReadFile(file, held.data() + got, static_cast<DWORD>(held.size() - got), &read, nullptr) && read > 0)
    got += read;
  CloseHandle(file);
  return got == bytes.size() && held.compare(0, got, bytes) == 0;
}

}  // namespace

bool LoadFTPLogins(CFTPLoginDataBase& logins, const std::string& folder, std::string& errorText) {
  const std::string path = folder + kFTPLoginFileName;
  logins.Clear();
  if (!FileExists(path)) return true;
  if (WithDiskFile(path, kStreamRead | kStreamShareRead, [&logins](CStream& stream) { logins.Load(stream); },
                   &errorText))
    return true;
  // Kept beside the original at once: the next save replaces the original,
  // and the servers in it must not be lost without a trace.
  CopyFileA(path.c_str(), (path + ".bad").c_str(), FALSE);
  return false;
}

// Written beside the file under a name of this process and moved over it
// whole, so that a reader (another instance, or the next start after a
// crash mid-save) never finds half a database. A file that already holds
// these bytes (every stop that changed no login) is left as it is.
bool SaveFTPLogins(CFTPLoginDataBase& logins, const std::string& folder, std::string* errorText) {
  const std::string path = folder + kFTPLoginFileName;
  std::string bytes;
  if (!SavedBytes(logins, bytes, errorText)) return false;
  if (HoldsExactly(path, bytes)) return true;
  const std::string temporary = path + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
  if (!WithDiskFile(temporary, kStreamRead | kStreamWrite | kStreamSeek | kStreamCreateAlways,
                    [&bytes](CStream& stream) { stream.Write(bytes.data(), static_cast<DWORD>(bytes.size())); },
                    errorText)) {
    DeleteFileA(temporary.c_str());
    return false;
  }
  if (MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  if (errorText) *errorText = "Unable to replace " + path + ".";
  DeleteFileA(temporary.c_str());
  return false;
}
