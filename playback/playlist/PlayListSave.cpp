// Saving a playlist without risking the old file: the new one is written
// beside it under a temporary name and takes the old one's place only
// when it is complete and on disk. A path that is a symbolic link saves
// into the file the link names (made through the link when it is not there
// yet), and the new file keeps the old one's permissions. Each save holds
// a lock on its own temporary until it is in place, so that saves running
// at once, in any process, never share one and never remove another's.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/filesystem/FileSystem.h"
#include "foundation/filesystem/FinalPath.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/DiskFileStream.h"
#include "foundation/streams/Stream.h"
#include "foundation/streams/StreamError.h"
#include "foundation/streams/WindowsErrorMap.h"
#include "playback/playlist/PlayList.h"

namespace {

constexpr DWORD kWriteFlags = kStreamWrite | kStreamCreateAlways;
constexpr const char* kTemporarySuffix = ".tmp";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

[[noreturn]] void ThrowSaveError(DWORD windowsError, const std::string& path) {
  ThrowError<CStreamError>(MapWindowsError(windowsError), path.c_str());
}

// The absolute form of `path`, so that the location stored in the file
// names it from anywhere.
std::string AbsolutePlayListPath(const std::string& path) {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) ThrowSaveError(GetLastError(), path);
    if (length < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(length);
  }
}

// Whether `path` names an entry of its folder, whatever it leads to.
bool IsListed(const std::string& path) {
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA(path.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

// The file `path` leads to through symbolic links; `path` itself when
// nothing is there yet. A link to a file not made yet gets its file now (an
// empty one, `made` set), or the save would put a file in the link's place.
std::string TargetOf(const std::string& path, bool& made) {
  made = false;
  std::string target = FinalPathOf(path);
  if (!target.empty() || !IsListed(path)) return target.empty() ? path : target;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) ThrowSaveError(GetLastError(), path);
  made = GetLastError() != ERROR_ALREADY_EXISTS;
  CloseHandle(file);
  target = FinalPathOf(path);
  return target.empty() ? path : target;
}

// "<target>.N.tmp" for a number N.
bool IsTemporaryOf(const std::string& name, const std::string& targetName) {
  const size_t suffix = std::char_traits<char>::length(kTemporarySuffix);
  if (name.size() <= targetName.size() + 1 + suffix) return false;
  if (name.compare(0, targetName.size(), targetName) != 0 || name[targetName.size()] != '.') return false;
  if (name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0) return false;
  for (size_t at = targetName.size() + 1; at < name.size() - suffix; ++at) {
    if (name[at] < '0' || name[at] > '9') return false;
  }
  return true;
}

// The lock a running save holds on its temporary: one byte far past any
// data a playlist has, so that it stands beside the file's reads and writes.
OVERLAPPED SaveLockPlace() {
  OVERLAPPED place{};
  place.OffsetHigh = 0x7FFFFFF0;
  return place;
}

bool TakeSaveLock(HANDLE file) {
  OVERLAPPED place = SaveLockPlace();
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place);
}

// Whether the open file is still the one `path` names: it may have been
// renamed or removed since it was opened.
bool IsNamedBy(HANDLE file, const std::string& path) {
  const std::string current = FinalPathOfOpenFile(file);
  return !current.empty() && current == FinalPathOf(path);
}

// Removes the temporaries that saves of `target` killed midway left
// behind: those whose lock nobody holds. A temporary is removed only while
// this save holds its lock and it still has its name, so a save that is
// running or has just put its file in place keeps it.
void RemoveStaleTemporaries(const std::string& target) {
  const size_t slash = target.find_last_of('/');
  const std::string folder = target.substr(0, slash + 1);
  const std::string targetName = target.substr(slash + 1);
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA((target + ".*" + kTemporarySuffix).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsTemporaryOf(found.cFileName, targetName)) continue;
    const std::string path = folder + found.cFileName;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    if (TakeSaveLock(file) && IsNamedBy(file, path)) DeleteFileA(path.c_str());
    CloseHandle(file);
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

// The temporary this save writes into, made new and held locked until the
// save has put it in place (or given up).
class Temporary {
 public:
  explicit Temporary(const std::string& target) {
    for (unsigned number = 0; number < kMaxTemporaries; ++number) {
      std::string name = target + "." + std::to_string(number) + kTemporarySuffix;
      HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_EXISTS) continue;  // another save's, or a killed one's
        ThrowSaveError(GetLastError(), name);
      }
      // Another save removing stale temporaries may have taken it between
      // its making and the lock: then it is gone, and the next name is tried.
      if (TakeSaveLock(file) && IsNamedBy(file, name)) {
        m_File = file;
        m_Name = std::move(name);
        return;
      }
      CloseHandle(file);
    }
    ThrowSaveError(ERROR_FILE_EXISTS, target + ".N" + kTemporarySuffix);
  }
  ~Temporary() {
    if (m_File) CloseHandle(m_File);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  const std::string& Name() const { return m_Name; }
  // Removes the file while it is still held.
  void Remove() { DeleteFileA(m_Name.c_str()); }

 private:
  // Names tried before the save gives up: far more than saves of one
  // playlist ever run at once.
  static constexpr unsigned kMaxTemporaries = 10000;
  HANDLE m_File = nullptr;
  std::string m_Name;
};

// Whether the two files hold the same bytes; false when either cannot be
// read through.
bool SameBytes(const std::string& first, const std::string& second) {
  HANDLE files[2];
  files[0] = CreateFileA(first.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  files[1] = CreateFileA(second.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool same = files[0] != INVALID_HANDLE_VALUE && files[1] != INVALID_HANDLE_VALUE;
  LARGE_INTEGER sizes[2]{};
  same = same && GetFileSizeEx(files[0], &sizes[0]) && GetFileSizeEx(files[1], &sizes[1]) &&
         sizes[0].QuadPart == sizes[1].QuadPart;
  // Buffers no larger than the files (a last playlist is a few hundred
  // bytes) and left uninitialised: this runs at every exit, and zeroing two
  // large blocks cost more than the comparison. One byte more than the
  // size reads the end of a file that grew meanwhile.
  constexpr LONGLONG kMaxChunk = 64 * 1024;
  const DWORD chunk = same ? static_cast<DWORD>(std::min(sizes[0].QuadPart + 1, kMaxChunk)) : 0;
  const std::unique_ptr<char[]> chunks[2] = {std::make_unique_for_overwrite<char[]>(chunk),
                                             std::make_unique_for_overwrite<char[]>(chunk)};
  while (same) {
    DWORD read[2] = {0, 0};
    same = ReadFile(files[0], chunks[0].get(), chunk, &read[0], nullptr) &&
           ReadFile(files[1], chunks[1].get(), chunk, &read[1], nullptr) && read[0] == read[1] &&
           std::memcmp(chunks[0].get(), chunks[1].get(), read[0]) == 0;
    if (read[0] == 0) break;
  }
  for (HANDLE file : files)
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return same;
}

// The temporary takes the target's place, its data and name on disk
// before the call returns; a target that is not there yet is created.
void PutInPlace(const std::string& temporary, const std::string& target) {
  if (ReplaceFileA(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)) return;
  DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND &&
      MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return;
  }
  if (error == ERROR_FILE_NOT_FOUND) error = GetLastError();
  DeleteFileA(temporary.c_str());
  ThrowSaveError(error, target);
}

}  // namespace

void CPlayList::SaveBeside(CFileSystem& fileSystem, const std::string& target, const char* location,
                           CFileInfoDataBase& files) {
  RemoveStaleTemporaries(target);
  Temporary temporary(target);
  CStream* stream = fileSystem.Open(temporary.Name().c_str(), kWriteFlags | kStreamShareRead | kStreamShareWrite, 0);
  try {
    WriteAs(*stream, location, files);
  } catch (...) {
    stream->CloseNoThrow();
    temporary.Remove();
    throw;
  }
  try {
    stream->Close();  // the last bytes reach the file here
  } catch (...) {
    temporary.Remove();
    throw;
  }
  // A playlist saved as it stands (the last playlist at most exits) leaves
  // its file alone: putting a file in place waits for the disk.
  if (SameBytes(temporary.Name(), target)) {
    temporary.Remove();
    return;
  }
  PutInPlace(temporary.Name(), target);
}

void CPlayList::Save(CFileSystem& fileSystem, const char* url, CFileInfoDataBase& files) {
  const char* path = url ? CDiskFileStream::PathOfURL(url) : nullptr;
  if (!path) {
    // Not a local file (a plug-in's provider): nothing to rename, so the
    // stream is written in place.
    CStream* stream = fileSystem.Open(url, kWriteFlags, 0);
    try {
      WriteAs(*stream, url, files);
    } catch (...) {
      stream->CloseNoThrow();
      throw;
    }
    stream->Close();
    return;
  }

  const std::string location = AbsolutePlayListPath(path);
  bool made = false;
  const std::string target = TargetOf(location, made);
  try {
    SaveBeside(fileSystem, target, ("file://" + location).c_str(), files);
  } catch (...) {
    // The file made for a link goes again: the link names nothing, as before.
    if (made) DeleteFileA(target.c_str());
    throw;
  }
}
