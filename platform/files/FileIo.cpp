// Reading, writing, the file pointer and the size of an open file handle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "FileObject.h"
#include "FileTimes.h"
#include "platform/kernel/ErrnoMap.h"
#include "twlwin/errors.h"
#include "twlwin/files.h"

namespace {

// A descriptor opened without the access a call needs answers EBADF (or
// EINVAL for ftruncate); Windows says access denied.
BOOL FailIo(int error) {
  if (error == EBADF) error = EACCES;
  return twl::FailWithErrno(error);
}

// Joins the two unsigned halves: OffsetHigh 1 and Offset 0x10 give 0x100000010.
int64_t OffsetOf(const OVERLAPPED* overlapped) {
  return static_cast<int64_t>((static_cast<uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset);
}

// The absolute position a move by `distance` from `method` leads to.
DWORD TargetPosition(int fd, int64_t distance, DWORD method, int64_t& target) {
  int64_t base = 0;
  if (method == FILE_CURRENT) {
    base = lseek(fd, 0, SEEK_CUR);
    if (base < 0) return twl::Win32ErrorFromErrno(errno);
  } else if (method == FILE_END) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return twl::Win32ErrorFromErrno(errno);
    base = info.st_size;
  } else if (method != FILE_BEGIN) {
    return ERROR_INVALID_PARAMETER;
  }
  // Checked before the sign test, since a sum past the 64-bit range has no usable value.
  if (__builtin_add_overflow(base, distance, &target)) return ERROR_INVALID_PARAMETER;
  return target < 0 ? ERROR_NEGATIVE_SEEK : ERROR_SUCCESS;
}

}  // namespace

TWLAPI BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  // Cleared before any check, so the early failures report a count of 0.
  if (read) *read = 0;
  auto file = twl::FindFile(handle);
  if (!file) return FALSE;
  if (!buffer && toRead) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // -1 stands for no explicit offset: the transfer then uses and advances the descriptor's own
  // file pointer.
  int64_t offset = overlapped ? OffsetOf(overlapped) : -1;
  DWORD done = 0;
  auto* bytes = static_cast<char*>(buffer);
  // A single read may return fewer bytes than asked, as pipes often do, so this repeats until the
  // count is full, the data ends or an error comes.
  while (done < toRead) {
    ssize_t n = offset >= 0 ? pread(file->Fd(), bytes + done, toRead - done, offset + done)
                            : ::read(file->Fd(), bytes + done, toRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Bytes that arrived before the error are still reported.
      if (read) *read = done;
      return FailIo(errno);
    }
    if (n == 0) break;  // end of file: a short count, still success
    done += static_cast<DWORD>(n);
  }
  // pread leaves the file pointer alone, so it is moved here to just behind the bytes read: offset
  // 100 and 20 bytes leave it at 120. On a pipe the seek fails without effect on the result.
  if (offset >= 0) lseek(file->Fd(), offset + done, SEEK_SET);
  if (overlapped) overlapped->InternalHigh = done;
  if (read) *read = done;
  return TRUE;
}

TWLAPI BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written) *written = 0;
  auto file = twl::FindFile(handle);
  if (!file) return FALSE;
  if (!buffer && toWrite) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t offset = overlapped ? OffsetOf(overlapped) : -1;
  DWORD done = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  // Short writes are continued from where they stopped, so success means that all toWrite bytes
  // were accepted.
  while (done < toWrite) {
    ssize_t n = offset >= 0 ? pwrite(file->Fd(), bytes + done, toWrite - done, offset + done)
                            : ::write(file->Fd(), bytes + done, toWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written) *written = done;
      // A write that takes nothing sets no errno, so it is reported as a full disk instead of
      // being retried forever.
      return FailIo(n == 0 ? ENOSPC : errno);
    }
    done += static_cast<DWORD>(n);
  }
  // As in ReadFile, the positioned call does not move the file pointer, so it is set behind the
  // last byte written.
  if (offset >= 0) lseek(file->Fd(), offset + done, SEEK_SET);
  if (overlapped) overlapped->InternalHigh = done;
  if (written) *written = done;
  return TRUE;
}

TWLAPI BOOL FlushFileBuffers(HANDLE handle) {
  auto file = twl::FindFile(handle);
  if (!file) return FALSE;
  // fsync answers EINVAL or EROFS for descriptors that do not support syncing, such as pipes; with
  // nothing to flush there, the call succeeds.
  if (fsync(file->Fd()) != 0 && errno != EINVAL && errno != EROFS) return FailIo(errno);
  return TRUE;
}

TWLAPI BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method) {
  auto file = twl::FindFile(handle);
  if (!file) return FALSE;
  int64_t target = 0;
  if (method == FILE_END && distance.QuadPart == 0) {
    // To the end (every append to the log): one move finds it and goes there.
    target = lseek(file->Fd(), 0, SEEK_END);
    if (target < 0) return twl::FailWithErrno(errno);
    if (newPosition) newPosition->QuadPart = target;
    return TRUE;
  }
  if (DWORD error = TargetPosition(file->Fd(), distance.QuadPart, method, target)) {
    SetLastError(error);
    return FALSE;
  }
  // The target may lie beyond the end of the file; seeking there does not make the file grow.
  if (lseek(file->Fd(), target, SEEK_SET) < 0) return twl::FailWithErrno(errno);
  if (newPosition) newPosition->QuadPart = target;
  return TRUE;
}

TWLAPI DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method) {
  auto file = twl::FindFile(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  // Without a high part the distance is a signed 32-bit value; with one
  // the two halves form a signed 64-bit value.
  int64_t move = distance;
  if (distanceHigh) {
    // The low half goes through uint32_t so that its sign does not spread into the high half:
    // distance -1 with high part 0 means 4294967295, not one byte back.
    move = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                static_cast<uint32_t>(distance));
  }
  int64_t target = 0;
  DWORD error = TargetPosition(file->Fd(), move, method, target);
  // Without a place for the high half, the result must fit in the return value and differ from the
  // failure value, so 4294967294 is the last position allowed. The check comes before the seek,
  // which leaves the pointer where it was.
  if (!error && !distanceHigh && target >= static_cast<int64_t>(INVALID_SET_FILE_POINTER)) error = ERROR_INVALID_PARAMETER;
  if (error) {
    SetLastError(error);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(file->Fd(), target, SEEK_SET) < 0) {
    twl::FailWithErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
  // The low part may legitimately be INVALID_SET_FILE_POINTER; callers
  // then look at the last error.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(target);
}

// Makes the file end at the current file pointer, cutting it or extending it with zero bytes;
// callers move the pointer first.
TWLAPI BOOL SetEndOfFile(HANDLE handle) {
  auto file = twl::FindFile(handle);
  if (!file) return FALSE;
  off_t position = lseek(file->Fd(), 0, SEEK_CUR);
  if (position < 0) return twl::FailWithErrno(errno);
  // EINVAL is passed on as EBADF, which FailIo turns into access denied.
  if (ftruncate(file->Fd(), position) != 0) return FailIo(errno == EINVAL ? EBADF : errno);
  return TRUE;
}

TWLAPI BOOL GetFileSizeEx(HANDLE handle, PLARGE_INTEGER size) {
  auto file = twl::FindFile(handle);
  if (!file) return FALSE;
  struct stat info {};
  if (fstat(file->Fd(), &info) != 0) return twl::FailWithErrno(errno);
  if (size) size->QuadPart = info.st_size;
  return TRUE;
}

TWLAPI DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) return INVALID_FILE_SIZE;
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(static_cast<uint64_t>(size.QuadPart) >> 32);
  // A size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE, so the cleared last error
  // tells the two apart. A size of 0x100000005 returns 5 with 1 in sizeHigh.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size.QuadPart);
}

TWLAPI BOOL GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  auto file = twl::FindFile(handle);
  if (!file) return FALSE;
  twl::FileTimes times{};
  // Read into a local first, so the caller's structures stay untouched on failure; each of them
  // may be null.
  if (!twl::ReadFileTimes(file->Fd(), nullptr, times)) return twl::FailWithErrno(errno);
  if (creation) *creation = times.creation;
  if (lastAccess) *lastAccess = times.lastAccess;
  if (lastWrite) *lastWrite = times.lastWrite;
  return TRUE;
}

// Byte-range locks are the kernel's locks of the open file description:
// held by the handle (and its duplicates) across processes, released when
// the handle closes or the process ends. They are advisory: reads and
// writes of other handles are not refused.
namespace {

// Locks and unlocks alike come here, told apart by type; the range starts at the offset in
// overlapped, not at the file pointer.
BOOL SetRangeLock(HANDLE handle, short type, bool wait, DWORD lengthLow, DWORD lengthHigh, LPOVERLAPPED overlapped) {
  if (!overlapped) return twl::FailWithErrno(EINVAL);
  auto file = twl::FindFile(handle);
  if (!file) return FALSE;
  const uint64_t length = (static_cast<uint64_t>(lengthHigh) << 32) | lengthLow;
  const int64_t start = OffsetOf(overlapped);
  // A length of 0 would mean "to the end of the file, however far it grows" to fcntl, so it is
  // refused, as is a range reaching past the largest signed offset.
  if (length == 0 || length > static_cast<uint64_t>(INT64_MAX - start)) return twl::FailWithErrno(EINVAL);
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = static_cast<off_t>(length);
  while (fcntl(file->Fd(), wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) != 0) {
    // A signal can interrupt the waiting form; the request is then made again.
    if (errno == EINTR) continue;
    // Another holder's conflicting lock may be reported with either code, so EACCES must be caught
    // here before FailIo makes it access denied.
    if (errno == EAGAIN || errno == EACCES) {
      SetLastError(ERROR_LOCK_VIOLATION);
      return FALSE;
    }
    return FailIo(errno);
  }
  return TRUE;
}

}  // namespace

TWLAPI BOOL LockFileEx(HANDLE handle, DWORD flags, DWORD, DWORD lengthLow, DWORD lengthHigh,
                       LPOVERLAPPED overlapped) {
  const bool exclusive = flags & LOCKFILE_EXCLUSIVE_LOCK;
  // The kernel wants a descriptor open for reading for a shared lock and one open for writing for
  // an exclusive lock; otherwise it answers EBADF, which ends as access denied.
  return SetRangeLock(handle, exclusive ? F_WRLCK : F_RDLCK, !(flags & LOCKFILE_FAIL_IMMEDIATELY), lengthLow,
                      lengthHigh, overlapped);
}

TWLAPI BOOL UnlockFileEx(HANDLE handle, DWORD, DWORD lengthLow, DWORD lengthHigh, LPOVERLAPPED overlapped) {
  // Releasing never has to wait for another holder, so the non-waiting form is enough.
  return SetRangeLock(handle, F_UNLCK, false, lengthLow, lengthHigh, overlapped);
}
