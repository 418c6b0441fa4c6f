#include "playback/diskfile/DiskFileCreator.h"

#include <cstring>
#include <memory>

#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/AsciiCase.h"
#include "foundation/runtime/Error.h"
#include "playback/diskfile/TempFiles.h"
#include "pluginhost/hostapi/HostApi.h"

TWL_IMPLEMENT_CLASS(CDiskFileCreator, CTypedObject)
TWL_IMPLEMENT_CREATABLE_CLASS(CInstantDiskFileCreator, CDiskFileCreator)

namespace {

constexpr DWORD kCopyBlock = 0x4000;
constexpr DWORD kPollMilliseconds = 5;
constexpr char kFileScheme[] = "file://";
// sizeof counts the closing zero: 8 - 1 = 7 characters.
constexpr size_t kFileSchemeLength = sizeof kFileScheme - 1;

// Whether the local file can be used as it is.
bool MatchesName(const char* path, const char* prefix, const char* suffix, DWORD flags) {
  if (!(flags & HOST_FILECREATOR_MATCH_NAME)) return true;
  if (!StartsWithIgnoringCase(path, prefix)) return false;
  // Searched only behind the prefix, so the two cannot overlap: with prefix "ab" and suffix "bc"
  // the path "abc" fails, because just "c" is left.
  return EndsWithIgnoringCase(path + std::strlen(prefix), suffix);
}

// A null event means that the caller cannot abort; the zero timeout makes this a mere look.
bool IsSet(HANDLE event) { return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

bool FailWithText(const char* key, const char* text) {
  SetThreadError(THREAD_ERROR_GENERAL, 0, LocalText(key, text));
  return false;
}

bool WriteAll(HANDLE file, const void* bytes, DWORD count) {
  DWORD written = 0;
  // A write that succeeds but stores fewer bytes counts as a failure. An empty block passes, as 0
  // equals 0.
  return WriteFile(file, bytes, count, &written, nullptr) && written == count;
}

// Copies the stream into the file through the host API, block by block.
bool CopyStream(const HostApiTable& host, HOST_STREAM stream, HANDLE file, HANDLE abortEvent) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBlock]);
  if (!buffer) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_OUT_OF_MEMORY, GetMiscErrorText(MISC_ERROR_OUT_OF_MEMORY));
    return false;
  }
  for (;;) {
    // Looked at once per block and after each pause, so an abort takes effect only when the
    // current read has returned.
    if (IsSet(abortEvent)) return FailWithText("CDiskFileCreator.CopyAborted", "the copy operation has been aborted.");
    DWORD got = 0;
    if (!host.HOST_StreamReadSome(stream, buffer.get(), kCopyBlock, &got)) return false;
    if (got > kCopyBlock || !WriteAll(file, buffer.get(), got)) {
      return FailWithText("CDiskFileCreator.ErrorWritingToTempFile", "error writing to temporary file");
    }
    // A full block suggests that more is ready, so the next read follows without a pause. A stream
    // of 40000 bytes comes, at best, as 16384, 16384 and 7232, and only the last one leads to the
    // end-of-stream question.
    if (got == kCopyBlock) continue;
    BOOL atEnd = FALSE;
    if (!host.HOST_StreamIsEOF(stream, &atEnd)) return false;
    if (atEnd) return true;
    // A short block that is not the end means the source is behind; the pause keeps this loop from
    // spinning.
    Sleep(kPollMilliseconds);
  }
}

bool CopyToTempFile(CStr& fileName, const char* url, const char* prefix, const char* suffix, HANDLE abortEvent,
                    PLUGIN_HANDLE owner) {
  HANDLE file = INVALID_HANDLE_VALUE;
  CStr name;
  try {
    // CreateTempFile throws, while callers here expect false and a thread error, so the error is
    // stored as such and disposed of.
    name = CreateTempFile(prefix, suffix, &file);
  } catch (CError* error) {
    StoreThreadError(error);
    DisposeError(error);
    return false;
  }
  const HostApiTable& host = *GetHostApiTable();
  HOST_STREAM stream = nullptr;
  bool copied = false;
  if (host.HOST_OpenStream(url, HOST_STREAM_READ, 0, owner, &stream)) {
    copied = CopyStream(host, stream, file, abortEvent);
    host.HOST_StreamRelease(stream);
  }
  // Closed before the deletion below, because Windows refuses to delete a file that is open
  // without delete sharing.
  CloseHandle(file);
  if (!copied) {
    DeleteFileA(name);
    return false;
  }
  // Set only on success, so a failed copy leaves the caller's name as it was.
  fileName = name;
  return true;
}

}  // namespace

bool CreateDiskFile(CStr& fileName, bool& temporary, const char* url, const char* prefix, const char* suffix,
                    DWORD flags, HANDLE abortEvent, PLUGIN_HANDLE owner) {
  if (!prefix) prefix = "";
  if (!suffix) suffix = "";
  if (StartsWithIgnoringCase(url, kFileScheme)) {
    const char* path = url + kFileSchemeLength;
    // A local file whose name does not fit is not an error: it falls through and is copied to a
    // temporary file made with the wanted prefix and suffix.
    if (MatchesName(path, prefix, suffix, flags)) {
      fileName = path;
      temporary = false;
      return true;
    }
  }
  if (!CopyToTempFile(fileName, url, prefix, suffix, abortEvent, owner)) return false;
  temporary = true;
  return true;
}

void ReleaseDiskFile(CStr& fileName, bool& temporary) {
  // Only a copy made here is deleted; a file used in place belongs to the user. Clearing both
  // values afterwards makes a second call harmless.
  if (!fileName.IsEmpty() && temporary) DeleteFileA(fileName);
  fileName = CStr();
  temporary = false;
}

bool CopyDiskFileName(const CStr& fileName, char** copy) {
  // The name is empty before a successful Create and after CleanUp.
  if (fileName.IsEmpty()) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, GetMiscErrorText(MISC_ERROR_ACCESS_DENIED));
    return false;
  }
  *copy = HostAllocString(fileName);
  if (*copy) return true;
  SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_OUT_OF_MEMORY, GetMiscErrorText(MISC_ERROR_OUT_OF_MEMORY));
  return false;
}

bool CInstantDiskFileCreator::Create(const char* url, const char* prefix, const char* suffix, DWORD flags,
                                     HANDLE abortEvent, PLUGIN_HANDLE owner) {
  // Deletes the temporary file of an earlier Create, whose name would otherwise be overwritten and
  // the file left behind.
  CleanUp();
  if (CreateDiskFile(m_FileName, m_Temporary, url, prefix, suffix, flags, abortEvent, owner)) return true;
  CleanUp();
  return false;
}

void CInstantDiskFileCreator::CleanUp() { ReleaseDiskFile(m_FileName, m_Temporary); }

bool CInstantDiskFileCreator::GetFileName(char** fileName) { return CopyDiskFileName(m_FileName, fileName); }
