/*
 * Carries out the stream operations as Win32 file calls on one handle, m_File, which is null while
 * no file is open. Open reduces the URL to a path, checks the request, opens the file and notes
 * its capabilities and transfer rate. Reads, writes and seeks then share the file pointer that the
 * system keeps with the handle, so no position is stored here. They test the shutdown flag first,
 * and a failing Win32 call is thrown through ThrowLastError.
 */
#include "foundation/streams/DiskFileStream.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Placeholder.h"
#include "foundation/streams/DriveTransferRate.h"
#include "foundation/streams/StreamError.h"
#include "foundation/streams/WindowsErrorMap.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CDiskFileStream, CNonFlowingStream)

namespace {

constexpr char kFileScheme[] = "file://";
// Leaves out the terminating zero that sizeof counts, giving 7, so that only the scheme itself is
// compared and skipped.
constexpr size_t kFileSchemeLength = sizeof kFileScheme - 1;

// The CreateFileA disposition of a creation mode; 0 for an invalid mode.
DWORD DispositionOf(DWORD flags) {
  // Only the creation bits choose the case. 0 can stand for an invalid mode because no Win32
  // disposition has that value.
  switch (flags & kStreamCreationMask) {
    case kStreamOpenExisting:
    case kStreamOpenExistingToo:
      return OPEN_EXISTING;
    case kStreamCreateNew:
      return CREATE_NEW;
    case kStreamCreateAlways:
      return CREATE_ALWAYS;
    case kStreamOpenAlways:
      return OPEN_ALWAYS;
    default:
      return 0;
  }
}

// A disk file stream seeks and knows its length; a named pipe or a device
// does neither and may never answer (a pipe nobody writes) or never end
// (/dev/zero), which would hold the reader, and the program's exit, for
// ever. Nothing is read from one.
void RefuseWhatIsNoFile(const char* path) {
  // A path whose attributes cannot be read passes: the file may be about to be created, and
  // otherwise CreateFileA reports the reason.
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DEVICE)) return;
  const CStr text = ReplacePlaceholder(
      LocalText("CDiskFileStream.NotAFile", "'%PATH%' is no file but a pipe or a device: it is not read."),
      {"%PATH%", path});
  ThrowError<CStreamError>(CStreamError::kGenericOpen, path, text);
}

}  // namespace

const char* CDiskFileStream::PathOfURL(const char* url) {
  if (!url) return nullptr;
  if (strncasecmp(url, kFileScheme, kFileSchemeLength) == 0) return url + kFileSchemeLength;
  if (std::strstr(url, "://")) return nullptr;
  return url;
}

// Clears the delete flag before Close, which would otherwise delete an object that is already
// being destroyed.
CDiskFileStream::~CDiskFileStream() {
  if (!m_File) return;
  m_DeleteOnClose = false;
  Close();
}

void CDiskFileStream::Open(const char* url, DWORD flags, bool deleteOnClose) {
  if (m_File) {
    // The object is being reused, so this Close must release the old file without deleting the
    // stream.
    m_DeleteOnClose = false;
    Close();
  }
  m_URL = url;
  const char* path = PathOfURL(m_URL.c_str());
  if (!path) ThrowError<CStreamError>(CStreamError::kUnsupportedProtocol, m_URL.c_str());
  m_Capabilities = (flags & (kStreamShareRead | kStreamShareWrite | kStreamRead | kStreamWrite)) | kStreamSeek |
                   kStreamLengthKnown;
  const DWORD disposition = DispositionOf(flags);
  if (disposition == 0) ThrowError<CStreamError>(CStreamError::kInvalidParam, m_URL.c_str());
  m_ShutDown = false;
  // Must come before CreateFileA, so that a pipe or device is refused without being opened. A
  // stream opened only for writing skips the test.
  if (flags & kStreamRead) RefuseWhatIsNoFile(path);
  const DWORD access = ((flags & kStreamRead) ? GENERIC_READ : 0) | ((flags & kStreamWrite) ? GENERIC_WRITE : 0);
  const DWORD share =
      ((flags & kStreamShareRead) ? FILE_SHARE_READ : 0) | ((flags & kStreamShareWrite) ? FILE_SHARE_WRITE : 0);
  HANDLE file = CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileA reports failure with INVALID_HANDLE_VALUE, not null. That value must not stay in
  // m_File, where anything but null counts as an open file.
  if (file == INVALID_HANDLE_VALUE) {
    m_File = nullptr;
    ThrowLastError();
  }
  m_File = file;
  m_TransferRate = GetDriveTransferRate(path);
  // Set only once the file is open: after a failed Open, Close does not delete the stream, which
  // still belongs to the caller.
  m_DeleteOnClose = deleteOnClose;
}

void CDiskFileStream::ThrowIfShutDown() {
  if (m_ShutDown) ThrowError<CStreamError>(CStreamError::kShutdown, *this);
}

// Must directly follow the failed call, since a later Win32 call can overwrite the thread's last
// error.
void CDiskFileStream::ThrowLastError() { ThrowError<CStreamError>(MapWindowsError(GetLastError()), *this); }

CStr& CDiskFileStream::GetURL(CStr& url) {
  url = m_URL;
  return url;
}

DWORD CDiskFileStream::Read(void* buffer, DWORD size) {
  ThrowIfShutDown();
  DWORD count = 0;
  // At the end of the file ReadFile succeeds with a count of 0, so the end shows as a short count
  // and not as an error.
  if (!ReadFile(m_File, buffer, size, &count, nullptr)) ThrowLastError();
  return count;
}

void CDiskFileStream::Write(const void* buffer, DWORD size) {
  ThrowIfShutDown();
  DWORD written = 0;
  if (!WriteFile(m_File, buffer, size, &written, nullptr)) ThrowLastError();
  // A short write that reports success must not pass as a whole one.
  if (written != size) ThrowError<CStreamError>(CStreamError::kGenericWrite, *this);
}

void CDiskFileStream::Flush() {
  ThrowIfShutDown();
  if (!FlushFileBuffers(m_File)) ThrowLastError();
}

// Leaves the shutdown test to its callers. A distance of 0 from FILE_CURRENT moves nothing and
// just reports the position.
LONGLONG CDiskFileStream::MoveFilePointer(LONGLONG distance, DWORD method) {
  LARGE_INTEGER move;
  move.QuadPart = distance;
  LARGE_INTEGER position;
  position.QuadPart = 0;
  if (!SetFilePointerEx(m_File, move, &position, method)) ThrowLastError();
  return position.QuadPart;
}

// After a seek past the end the position lies beyond the length: there is
// nothing to skip, and the distance must not turn negative.
DWORD CDiskFileStream::Skip(DWORD count) {
  ThrowIfShutDown();
  if (count == 0) return 0;
  const LONGLONG position = GetPosition();
  const LONGLONG left = std::max<LONGLONG>(GetLength(true, nullptr) - position, 0);
  // With a length of 100 and the position at 90, Skip(50) moves 10 and returns 10; at position 120
  // `left` is raised from -20 to 0 and nothing moves. The distance never exceeds `count`, so it
  // fits a DWORD.
  const LONGLONG distance = std::min<LONGLONG>(count, left);
  if (distance == 0) return 0;
  if (MoveFilePointer(distance, FILE_CURRENT) != position + distance)
    ThrowError<CStreamError>(CStreamError::kGenericSeek, *this);
  return static_cast<DWORD>(distance);
}

LONGLONG CDiskFileStream::Seek(LONGLONG offset, DWORD origin, HANDLE) {
  ThrowIfShutDown();
  switch (origin) {
    case kSeekFromStart:
      return MoveFilePointer(offset, FILE_BEGIN);
    case kSeekFromCurrent:
      return MoveFilePointer(offset, FILE_CURRENT);
    case kSeekFromEnd:
      return MoveFilePointer(offset, FILE_END);
    default:
      ThrowError<CStreamError>(CStreamError::kInvalidParam, *this);
  }
}

bool CDiskFileStream::SeekWouldWait(LONGLONG, DWORD) {
  ThrowIfShutDown();
  return false;
}

LONGLONG CDiskFileStream::GetPosition() {
  ThrowIfShutDown();
  return MoveFilePointer(0, FILE_CURRENT);
}

LONGLONG CDiskFileStream::GetLength(bool, HANDLE) {
  ThrowIfShutDown();
  LARGE_INTEGER size;
  size.QuadPart = 0;
  if (!GetFileSizeEx(m_File, &size)) ThrowLastError();
  return size.QuadPart;
}

DWORD CDiskFileStream::GetTransferRate() {
  ThrowIfShutDown();
  return m_TransferRate;
}

bool CDiskFileStream::IsAtEnd() {
  ThrowIfShutDown();
  return GetLength(true, nullptr) == GetPosition();
}

// m_File must be null before the delete, so that the destructor returns at once instead of closing
// again. No member may be used after the delete.
void CDiskFileStream::Close() {
  if (m_File) CloseHandle(m_File);
  m_File = nullptr;
  if (m_DeleteOnClose) delete this;
}
